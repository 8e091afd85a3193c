#pragma once
// The logging category of the preview and the designer ("zorv.report.ui"); see core/Log.h.

#include "core/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcReportUi)
