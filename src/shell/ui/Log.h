#pragma once
// The logging category of the main window and its dialogs ("zorv.shell.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcShellUi)
