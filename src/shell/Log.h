#pragma once
// The logging category of start-up, years, backup, update and the maker's tools ("zorv.shell");
// see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcShell)
