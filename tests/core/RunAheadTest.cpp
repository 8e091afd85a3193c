#include "core/RunAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What each block's preparing gives: its number, and the thread that prepared it.
struct Prepared {
    int block;
    std::thread::id thread;
};

} // namespace

// Every block is prepared once and taken once, in order, with what its own preparing gave,
// whatever the count of blocks against how far ahead they are prepared; taking is on the caller's
// thread.
TEST(RunAhead, EachBlockIsTakenOnceInOrderWithItsOwnPreparing)
{
    for (const int blocks : {0, 1, 2, 7, 8, 9, 200}) {
        std::vector<std::atomic<int>> prepares(static_cast<size_t>(blocks));
        std::vector<int> taken;
        std::set<std::thread::id> takers;
        core::runAhead(
            blocks,
            [&](int b) {
                ++prepares[static_cast<size_t>(b)];
                if (b % 3 == 0) // some blocks take longer, so that the two threads overtake each other
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                return Prepared{b, std::this_thread::get_id()};
            },
            [&](int b, Prepared p) {
                EXPECT_EQ(p.block, b);
                taken.push_back(b);
                takers.insert(std::this_thread::get_id());
            });
        ASSERT_EQ(int(taken.size()), blocks);
        for (int b = 0; b < blocks; ++b) {
            EXPECT_EQ(taken[static_cast<size_t>(b)], b);
            EXPECT_EQ(prepares[static_cast<size_t>(b)], 1) << b;
        }
        if (blocks > 0) {
            EXPECT_EQ(takers, std::set{std::this_thread::get_id()});
        }
    }
}

// A block whose preparing fails: the blocks before it are taken, then its fault is thrown and
// nothing after it is taken. A taking that fails stops the work; its fault is thrown.
TEST(RunAhead, AFaultStopsTheWorkAtItsBlock)
{
    for (const int failing : {0, 1, 5, 39}) {
        std::vector<int> taken;
        try {
            core::runAhead(
                40,
                [&](int b) {
                    if (b == failing)
                        throw std::runtime_error("block " + std::to_string(b));
                    return b;
                },
                [&](int b, int) { taken.push_back(b); });
            ADD_FAILURE() << "no fault thrown";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "block " + std::to_string(failing));
        }
        EXPECT_EQ(int(taken.size()), failing);
    }

    std::atomic<int> prepared = 0;
    int taken = 0;
    EXPECT_THROW(core::runAhead(
                     1000, [&](int b) { return ++prepared, b; },
                     [&](int b, int) {
                         ++taken;
                         if (b == 3)
                             throw std::logic_error("take");
                     }),
                 std::logic_error);
    EXPECT_EQ(taken, 4);
    EXPECT_LT(prepared, 1000); // the preparing stopped too, a few blocks ahead at most
}
