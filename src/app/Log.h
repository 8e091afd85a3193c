#pragma once
// The logging category of the program's start and end ("zorv.app"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)
