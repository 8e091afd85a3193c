/*
 * Defines the logging category object that Log.h declares.
 */
#include "curriculum/Log.h"

Q_LOGGING_CATEGORY(lcCurriculum, "zorv.curriculum")
