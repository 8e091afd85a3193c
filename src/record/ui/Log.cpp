/*
 * Defines the logging category that the header declares.
 */
#include "record/ui/Log.h"

Q_LOGGING_CATEGORY(lcRecordUi, "zorv.record.ui")
