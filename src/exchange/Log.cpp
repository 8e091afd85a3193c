/*
 * Defines once the logging category that the header only declares.
 */
#include "exchange/Log.h"

Q_LOGGING_CATEGORY(lcExchange, "zorv.exchange")
