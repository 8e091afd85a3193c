/*
 * Defines the logging category that the printing windows write to.
 */
#include "printing/ui/Log.h"

Q_LOGGING_CATEGORY(lcPrintingUi, "zorv.printing.ui")
