/*
 * Defines the "zorv.printing" logging category that the header declares for printing code.
 */
#include "printing/Log.h"

Q_LOGGING_CATEGORY(lcPrinting, "zorv.printing")
