#pragma once
// The logging category of the printing logic ("zorv.printing"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
