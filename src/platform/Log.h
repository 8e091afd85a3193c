#pragma once
// The logging category of the platform services ("zorv.platform"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
