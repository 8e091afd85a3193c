/*
 * Defines the logging category that this code's caught errors go to.
 */
#include "record/Log.h"

Q_LOGGING_CATEGORY(lcRecord, "zorv.record")
