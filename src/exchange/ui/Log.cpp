/*
 * Defines the logging category that the import and export dialogs report caught errors under.
 */
#include "exchange/ui/Log.h"

Q_LOGGING_CATEGORY(lcExchangeUi, "zorv.exchange.ui")
