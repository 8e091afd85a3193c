/*
 * Defines the lcShell logging category that several sources here log through.
 */
#include "shell/Log.h"

Q_LOGGING_CATEGORY(lcShell, "zorv.shell")
