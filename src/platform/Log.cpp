/*
 * Defines the logging category behind the warnings of the platform code.
 */
#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "zorv.platform")
