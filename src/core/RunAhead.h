#pragma once
// Work of two stages, each block's second stage after its first: the first stage of the blocks
// runs on a thread of its own and, whenever the next block is not ready, on the calling thread
// too; the second runs in order on the calling thread (where the database and the progress are).
// For a job whose rows are read and judged by pure routines and then written to the one
// connection.

#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace core {

// Calls `prepare(b)` for blocks 0 … blocks-1, on a thread of its own (at most `ahead` blocks
// ahead of the taking) and on the calling thread while it would wait, and `take(b, prepared)` for
// each block in order on the calling thread. `prepare` runs on two threads at once: it must
// touch nothing that another call of it, `take` or the calling thread changes. What `prepare`
// throws is thrown here when its block's turn comes (the blocks before it are taken); what
// `take` throws stops the preparing and is thrown once the thread has ended. With one processor
// both run on the calling thread, a block at a time.
template<typename Prepare, typename Take> void runAhead(int blocks, Prepare prepare, Take take, int ahead = 8)
{
    using Prepared = decltype(prepare(0));
    if (blocks <= 1 || QThread::idealThreadCount() < 2) {
        for (int b = 0; b < blocks; ++b)
            take(b, prepare(b));
        return;
    }
    struct Slot {
        std::optional<Prepared> prepared;
        std::exception_ptr fault;
        bool ready = false;
    };
    std::vector<Slot> made(static_cast<size_t>(blocks));
    std::mutex mutex;
    std::condition_variable changed;
    int claimed = 0; // blocks whose preparing has begun, in order
    int taken = 0;
    bool stop = false;
    // Prepares block `b` (claimed with the lock held) and hands it over.
    const auto run = [&](int b) {
        Slot s;
        try {
            s.prepared.emplace(prepare(b));
        } catch (...) {
            s.fault = std::current_exception();
        }
        s.ready = true;
        {
            const std::lock_guard lock(mutex);
            made[static_cast<size_t>(b)] = std::move(s);
        }
        changed.notify_all();
    };
    std::thread preparing([&] {
        for (;;) {
            int b = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || claimed == blocks || claimed - taken < ahead; });
                if (stop || claimed == blocks)
                    return;
                b = claimed++;
            }
            run(b);
        }
    });
    const auto finish = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        preparing.join();
    };
    try {
        for (int b = 0; b < blocks; ++b) {
            Slot s;
            for (;;) {
                std::unique_lock lock(mutex);
                Slot &held = made[static_cast<size_t>(b)];
                if (held.ready) {
                    s = std::move(held);
                    held = Slot();
                    taken = b + 1;
                    break;
                }
                if (claimed < blocks) { // rather than wait, prepare a block of those to come
                    const int c = claimed++;
                    lock.unlock();
                    run(c);
                    continue;
                }
                changed.wait(lock, [&] { return held.ready; });
            }
            changed.notify_all();
            if (s.fault)
                std::rethrow_exception(s.fault);
            take(b, std::move(*s.prepared));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace core
