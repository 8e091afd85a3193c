#pragma once
// The logging category of the printing windows ("zorv.printing.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcPrintingUi)
