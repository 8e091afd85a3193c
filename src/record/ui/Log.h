#pragma once
// The logging category of the student record windows ("zorv.record.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcRecordUi)
