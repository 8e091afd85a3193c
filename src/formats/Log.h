#pragma once
// The logging category of the readers and writers ("zorv.formats"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcFormats)
