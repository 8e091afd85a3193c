/*
 * Defines, once for the program, the logging category that Log.h declares.
 */
#include "classwin/Log.h"

Q_LOGGING_CATEGORY(lcClasswin, "zorv.classwin")
