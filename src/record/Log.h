#pragma once
// The logging category of the student record logic ("zorv.record"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcRecord)
