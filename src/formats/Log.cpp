/*
 * Defines the logging category object that Log.h declares for the formats code.
 */
#include "formats/Log.h"

Q_LOGGING_CATEGORY(lcFormats, "zorv.formats")
