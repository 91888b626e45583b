// One budget of bytes for all the pictures of a run: a job reserves what its picture will
// need before decoding and gives it back when the picture is done. A job that cannot have its
// bytes yet waits in line; the line is served in the order the jobs asked, so a large picture
// is never passed over for ever by smaller ones.
//
// Freed picture memory may be kept for the next picture (KeptPixels.h) in what no job has
// reserved, up to the most the jobs have held at once: the pages of a run of same-size pictures
// are touched once, a run never holds more than its budget, and pictures of sizes that never
// come back tie up no more than the run's own peak.
//
// Threads: main thread only. A waiter hears memoryFreed from inside reserve or release and
// must not call the budget back from there (a job posts itself an event instead).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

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

    // Hears the bytes freed picture memory may take up whenever that changes, before a
    // reservation is granted.
    using KeptRoomListener = std::function<void(std::uint64_t)>;

    explicit MemoryBudget(std::uint64_t bytes, KeptRoomListener keptRoom = {})
        : mTotal(bytes), mKeptRoom(std::move(keptRoom))
    {}
    // Nothing is kept once the budget is gone.
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::uint64_t total() const { return mTotal; }

    // Takes the bytes when they are free and no other waiter is ahead; otherwise puts the
    // waiter in line (once) and returns false.
    bool reserve(std::uint64_t bytes, Waiter& waiter);
    void release(std::uint64_t bytes);
    // Takes a waiter out of the line, as when its job ends while waiting.
    void withdraw(Waiter& waiter);

private:
    void wakeFirst();
    void tellKeptRoom();

    std::uint64_t mTotal;
    KeptRoomListener mKeptRoom;
    std::uint64_t mReserved = 0;
    std::uint64_t mPeakReserved = 0;
    std::deque<Waiter*> mLine;
};

} // namespace LuCli
