/*
 * Grants bytes by counting them in mReserved and keeps refused waiters in mLine by address. A
 * waiter that is woken holds nothing yet: it has to call reserve again, and leaves the line only
 * when that succeeds or through withdraw.
 */
#include "cli/MemoryBudget.h"

#include <algorithm>

namespace LuCli {

MemoryBudget::~MemoryBudget()
{
    if (mKeptRoom) mKeptRoom(0);
}

bool MemoryBudget::reserve(std::uint64_t bytes, Waiter& waiter)
{
    const bool first = mLine.empty() || mLine.front() == &waiter;
    // Subtracting keeps the sum from overflowing. With a total of 100 and 70 reserved, 30 is
    // granted and 31 waits.
    if (first && bytes <= mTotal - mReserved) {
        if (!mLine.empty()) mLine.pop_front();
        mReserved += bytes;
        mPeakReserved = std::max(mPeakReserved, mReserved);
        tellKeptRoom();
        // What is left may be enough for the next in line.
        wakeFirst();
        return true;
    }
    if (std::find(mLine.begin(), mLine.end(), &waiter) == mLine.end()) mLine.push_back(&waiter);
    return false;
}

void MemoryBudget::release(std::uint64_t bytes)
{
    mReserved -= std::min(bytes, mReserved);
    tellKeptRoom();
    wakeFirst();
}

void MemoryBudget::withdraw(Waiter& waiter)
{
    const bool wasFirst = !mLine.empty() && mLine.front() == &waiter;
    mLine.erase(std::remove(mLine.begin(), mLine.end(), &waiter), mLine.end());
    if (wasFirst) wakeFirst();
}

void MemoryBudget::tellKeptRoom()
{
    if (mKeptRoom) mKeptRoom(std::min(mTotal - mReserved, mPeakReserved));
}

void MemoryBudget::wakeFirst()
{
    if (!mLine.empty()) mLine.front()->memoryFreed();
}

} // namespace LuCli
