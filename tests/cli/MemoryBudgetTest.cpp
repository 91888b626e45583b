#include "cli/MemoryBudget.h"

#include <gtest/gtest.h>

#include <vector>

using LuCli::MemoryBudget;

namespace {

struct Waiter : MemoryBudget::Waiter
{
    void memoryFreed() override {}
};

} // namespace

// The room for kept picture memory is what no job holds, up to the most the jobs have held at
// once; it is told before a reservation is granted, and is 0 once the budget is gone.
TEST(MemoryBudget, TellsTheRoomForKeptMemory)
{
    std::vector<std::uint64_t> heard;
    Waiter a, b;
    {
        MemoryBudget budget(100, [&heard](std::uint64_t room) { heard.push_back(room); });
        EXPECT_TRUE(budget.reserve(30, a));
        EXPECT_TRUE(budget.reserve(50, b));
        budget.release(30);
        budget.release(50);
        EXPECT_TRUE(budget.reserve(90, a));
        budget.release(90);
    }
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{30, 20, 50, 80, 10, 90, 0}));
}
