/*
 * Defines the logging category that this folder's sources write to.
 */
#include "shell/ui/Log.h"

Q_LOGGING_CATEGORY(lcShellUi, "zorv.shell.ui")
