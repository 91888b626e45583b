#include "platform/graphics/KeptPixels.h"

#include <deque>
#include <mutex>
#include <utility>

namespace Osp::Graphics {

namespace {

struct Block
{
    std::uint8_t* data;
    std::size_t bytes;
};

// Never destroyed: a bitmap freed during static destruction still finds it. What it keeps
// stays reachable until the room goes back to 0.
struct Store
{
    std::mutex lock;
    std::deque<Block> blocks; // the longest kept first
    std::uint64_t room = 0;
    std::uint64_t kept = 0;
};

Store& store()
{
    static Store* s = new Store;
    return *s;
}

// Takes the oldest blocks out until the rest fits in the room; the caller frees them outside
// the lock, since giving a large block back to the system takes a while.
std::deque<Block> overflow(Store& s)
{
    std::deque<Block> out;
    while (s.kept > s.room) {
        out.push_back(s.blocks.front());
        s.kept -= s.blocks.front().bytes;
        s.blocks.pop_front();
    }
    return out;
}

void release(const std::deque<Block>& blocks)
{
    for (const Block& b : blocks) delete[] b.data;
}

} // namespace

void SetKeptPixelRoom(std::uint64_t bytes)
{
    Store& s = store();
    std::deque<Block> freed;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.room = bytes;
        freed = overflow(s);
    }
    release(freed);
}

std::uint64_t GetKeptPixelBytes()
{
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.kept;
}

std::uint8_t* TakeKeptBlock(std::size_t bytes)
{
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // The newest first: its pages are the likeliest still in the caches.
    for (auto it = s.blocks.rbegin(); it != s.blocks.rend(); ++it) {
        if (it->bytes != bytes) continue;
        std::uint8_t* data = it->data;
        s.kept -= bytes;
        s.blocks.erase(std::next(it).base());
        return data;
    }
    return nullptr;
}

void KeepBlock(std::uint8_t* block, std::size_t bytes)
{
    if (!block) return;
    Store& s = store();
    std::deque<Block> freed;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (bytes > s.room) {
            freed.push_back({block, bytes});
        } else {
            s.blocks.push_back({block, bytes});
            s.kept += bytes;
            freed = overflow(s);
        }
    }
    release(freed);
}

} // namespace Osp::Graphics
