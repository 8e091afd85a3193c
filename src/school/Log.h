#pragma once
// The logging category of the school library ("zorv.school"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcSchool)
