/*
 * Defines the logging category under which the curriculum windows log.
 */
#include "curriculum/ui/Log.h"

Q_LOGGING_CATEGORY(lcCurriculumUi, "zorv.curriculum.ui")
