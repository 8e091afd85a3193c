#pragma once
// The logging category of the import and export windows ("zorv.exchange.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcExchangeUi)
