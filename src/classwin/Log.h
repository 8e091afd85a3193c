#pragma once
// The logging category of the class record logic ("zorv.classwin"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcClasswin)
