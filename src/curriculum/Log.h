#pragma once
// The logging category of the curriculum logic ("zorv.curriculum"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcCurriculum)
