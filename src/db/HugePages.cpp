#include "db/HugePages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace db {

#if defined(__linux__) && defined(__GLIBC__) && UINTPTR_MAX > 0xffffffffu
namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

// The whole huge pages between two addresses.
void advise(std::uintptr_t from, std::uintptr_t to)
{
    from = (from + HugePage - 1) & ~(HugePage - 1);
    to &= ~(HugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

} // namespace

void adviseHugePagesForThisThread()
{
    // A thread's arena is a heap reserved at an address aligned to its reserved size (64 MB on
    // 64-bit systems). The main arena (its heap below the program break) is not the thread's own:
    // left alone.
    constexpr std::uintptr_t heapSize = std::uintptr_t(64) << 20;
    void *probe = std::malloc(1);
    if (!probe)
        return;
    if (probe > sbrk(0)) {
        const std::uintptr_t heap = reinterpret_cast<std::uintptr_t>(probe) & ~(heapSize - 1);
        advise(heap, heap + heapSize);
    }
    std::free(probe);
}

void adviseHugePagesForTheMainHeap()
{
    // A block of 4 MB grows the heap (by the block and the padding of keepFreedMemory) unless it
    // has that room free; freed, it stays the heap's (the trim threshold is far above it), and
    // the start's next blocks come from there.
    void *block = std::malloc(std::size_t(4) << 20);
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (start < top) // in the heap below the program break, not mapped on its own
        advise(start, top);
    std::free(block);
}
#else
void adviseHugePagesForThisThread() {}
void adviseHugePagesForTheMainHeap() {}
#endif

} // namespace db
