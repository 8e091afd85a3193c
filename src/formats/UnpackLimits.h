#pragma once
// How large one member of a zip archive may unpack, told from the sizes the archive declares
// before anything is inflated. The workbook reader and the restore of a backup share the rule;
// each gives its own largest size.

#include <QtGlobal>

namespace formats {

struct UnpackLimits {
    quint64 maxBytes = 0; // the largest member unpacked
    // Real files pack to a tenth or a hundredth of their size; a "zip bomb" of a few hundred
    // kilobytes that unpacks to gigabytes packs a thousandfold.
    quint64 maxPackingRatio = 250;
    // Below this a member is unpacked whatever its packing (small members cost nothing).
    quint64 ratioFreeBytes = 4 * 1024 * 1024;
};

// True when a member that declares `size` bytes unpacked and `packed` bytes packed may be
// unpacked: not larger than the limit, and not packed tighter than real files pack.
bool declaredSizeAcceptable(quint64 size, quint64 packed, const UnpackLimits &limits);

} // namespace formats
