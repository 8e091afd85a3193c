#pragma once
// The logging category of the class window ("zorv.classwin.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcClasswinUi)
