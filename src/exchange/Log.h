#pragma once
// The logging category of column mappings and dataset files ("zorv.exchange"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcExchange)
