#pragma once
// The logging category of the curriculum windows ("zorv.curriculum.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcCurriculumUi)
