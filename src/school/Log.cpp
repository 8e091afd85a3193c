/*
 * Defines the category object once, so that logging code sharing the header links to it.
 */
#include "school/Log.h"

Q_LOGGING_CATEGORY(lcSchool, "zorv.school")
