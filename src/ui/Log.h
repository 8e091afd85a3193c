#pragma once
// The logging category of the shared widgets ("zorv.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcUi)
