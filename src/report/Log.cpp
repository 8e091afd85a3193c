/*
 * Holds the one definition behind the category its header declares.
 */
#include "report/Log.h"

Q_LOGGING_CATEGORY(lcReport, "zorv.report")
