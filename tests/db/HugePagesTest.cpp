// db::adviseHugePagesForTheMainHeap and db::adviseHugePagesForThisThread: the heap blocks asked
// for after the advice lie in memory the kernel was asked to back with huge pages (the "hg" flag
// of their mapping in /proc/self/smaps).
#include "db/HugePages.h"
#include "db/Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// The flags of the mapping that holds `address` ("rd wr mr mw me ac hg …"), empty when none does.
QByteArray hugePageMappingFlags(const void *address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.left(dash).toULongLong(nullptr, 16) != 0) {
            inside = line.left(dash).toULongLong(nullptr, 16) <= a &&
                a < line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            continue;
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
    }
    return {};
}

struct HeapCase {
    const char *heap;
    std::function<void()> advise;
    bool onOwnThread;
};

} // namespace

TEST(HugePages, BlocksAskedForAfterTheAdviceLieInMemoryAdvisedForHugePages)
{
    if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    db::keepFreedMemory(); // as the program does first
    const HeapCase cases[] = {
        {"the main heap", [] { db::adviseHugePagesForTheMainHeap(); }, false},
        {"a thread's own heap", [] { db::adviseHugePagesForThisThread(); }, true},
    };
    for (const HeapCase &c : cases) {
        SCOPED_TRACE(c.heap);
        // Blocks of the start's sizes; a block larger than any hole left lower in the heap comes
        // from its top.
        QByteArray flags[3];
        auto run = [&] {
            c.advise();
            const std::size_t sizes[] = {std::size_t(3) << 20, 200 << 10, 48 << 10};
            void *blocks[3] = {};
            for (int i = 0; i < 3; ++i) {
                blocks[i] = std::malloc(sizes[i]);
                flags[i] = hugePageMappingFlags(static_cast<char *>(blocks[i]) + sizes[i] - 1);
            }
            for (void *b : blocks)
                std::free(b);
        };
        if (c.onOwnThread)
            std::thread(run).join();
        else
            run();
        EXPECT_TRUE(flags[0].split(' ').contains("hg")) << flags[0].constData();
        if (c.onOwnThread) { // a thread's heap is its own: every block lies in it
            for (const QByteArray &f : flags)
                EXPECT_TRUE(f.split(' ').contains("hg")) << f.constData();
        }
    }
}
