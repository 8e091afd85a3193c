/*
 * Tests a member's declared size first, then its packing ratio.
 */
#include "formats/UnpackLimits.h"

namespace formats {

bool declaredSizeAcceptable(quint64 size, quint64 packed, const UnpackLimits &limits)
{
    if (size > limits.maxBytes)
        return false;
    // Zero packed bytes fail before the division, which truncates: 250.9 passes a limit of 250.
    return size <= limits.ratioFreeBytes || (packed > 0 && size / packed <= limits.maxPackingRatio);
}

} // namespace formats
