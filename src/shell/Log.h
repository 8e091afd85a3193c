#pragma once
// The logging category of the school-wide features ("zorv.shell"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcShell)
