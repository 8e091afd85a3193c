// Includes a header of a library its target does not link (the layering check must say so).
#include "logic/Thing.h"
