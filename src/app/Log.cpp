/*
 * Defines the "zorv.app" logging category that main() writes to.
 */
#include "app/Log.h"

Q_LOGGING_CATEGORY(lcApp, "zorv.app")
