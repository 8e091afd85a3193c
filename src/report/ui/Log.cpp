/*
 * Defines the logging category that the report windows write to.
 */
#include "report/ui/Log.h"

Q_LOGGING_CATEGORY(lcReportUi, "zorv.report.ui")
