#pragma once
// The logging category of the report engine ("zorv.report"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcReport)
