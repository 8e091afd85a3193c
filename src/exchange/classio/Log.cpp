/*
 * Defines the category behind the header's declaration, once for the whole program.
 */
#include "exchange/classio/Log.h"

Q_LOGGING_CATEGORY(lcExchangeClassio, "zorv.exchange.classio")
