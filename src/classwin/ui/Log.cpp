/*
 * Defines the logging category under which this window code reports caught errors.
 */
#include "classwin/ui/Log.h"

Q_LOGGING_CATEGORY(lcClasswinUi, "zorv.classwin.ui")
