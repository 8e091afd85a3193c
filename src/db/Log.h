#pragma once
// The logging category of the database layer ("zorv.db"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcDb)
