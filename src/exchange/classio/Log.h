#pragma once
// The logging category of a class's imports and exports ("zorv.exchange.classio"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcExchangeClassio)
