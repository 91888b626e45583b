// One budget of bytes for all the pictures of a run: a job reserves what its picture will
// need before decoding and gives it back when the picture is done. A job that cannot have its
// bytes yet waits in line; the line is served in the order the jobs asked, so a large picture
// is never passed over for ever by smaller ones.
//
// Threads: main thread only. A waiter hears memoryFreed from inside reserve or release and
// must not call the budget back from there (a job posts itself an event instead).
#pragma once

#include <cstdint>
#include <deque>

namespace LuCli {

class MemoryBudget
{
public:
    class Waiter
    {
    public:
        virtual ~Waiter() = default;
        // First in line, and bytes came free since it last asked.
        virtual void memoryFreed() = 0;
    };

    explicit MemoryBudget(std::uint64_t bytes) : mTotal(bytes) {}

    std::uint64_t total() const { return mTotal; }

    // Takes the bytes when they are free and no other waiter is ahead; otherwise puts the
    // waiter in line (once) and returns false.
    bool reserve(std::uint64_t bytes, Waiter& waiter);
    void release(std::uint64_t bytes);
    // Takes a waiter out of the line, as when its job ends while waiting.
    void withdraw(Waiter& waiter);

private:
    void wakeFirst();

    std::uint64_t mTotal;
    std::uint64_t mReserved = 0;
    std::deque<Waiter*> mLine;
};

} // namespace LuCli
