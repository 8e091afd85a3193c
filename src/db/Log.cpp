/*
 * Defines the logging category that the database code logs under.
 */
#include "db/Log.h"

Q_LOGGING_CATEGORY(lcDb, "zorv.db")
