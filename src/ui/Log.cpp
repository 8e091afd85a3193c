/*
 * Defines the logging category that the shared widgets' log statements use.
 */
#include "ui/Log.h"

Q_LOGGING_CATEGORY(lcUi, "zorv.ui")
