#include "platform/graphics/RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace Osp::Graphics {

namespace {

// One pass handed out: its bands are taken by number, by its caller and by helpers alike.
struct Work
{
    const std::function<void(int, int)>* band;
    int rows;
    int count;
    std::atomic<int> next{0};
    int finished = 0; // under the pool's lock
};

void runBand(const Work& w, int i)
{
    (*w.band)(BandStart(w.rows, w.count, i), BandStart(w.rows, w.count, i + 1));
}

// The helpers wait for passes with bands nobody has started. The pool is never destroyed: its
// threads are parked in it when the process ends. A child made by fork has none of them, and
// its passes run on their callers until it starts its own.
class Pool
{
public:
    static Pool& instance()
    {
        static Pool* pool = [] {
            auto* p = new Pool;
            pthread_atfork([] { instance().mLock.lock(); }, [] { instance().mLock.unlock(); },
                           [] {
                               Pool& p = instance();
                               p.mStarted = 0;
                               p.mOpen.clear();
                               p.mLock.unlock();
                           });
            return p;
        }();
        return *pool;
    }

    void run(Work& w)
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            startHelpers(std::min(mWanted, w.count - 1));
            mOpen.push_back(&w);
        }
        mWake.notify_all();
        for (int i; (i = w.next++) < w.count;) {
            runBand(w, i);
            std::lock_guard<std::mutex> lock(mLock);
            ++w.finished;
        }
        std::unique_lock<std::mutex> lock(mLock);
        std::erase(mOpen, &w);
        mDone.wait(lock, [&] { return w.finished == w.count; });
    }

    void setWanted(int helpers)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mWanted = std::max(0, helpers);
    }
    int wanted()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mWanted;
    }

private:
    Pool()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        mWanted = cores > 1 ? int(cores) - 1 : 0;
    }

    // Under the lock.
    void startHelpers(int count)
    {
        for (; mStarted < count; ++mStarted) std::thread([this] { help(); }).detach();
    }

    void help()
    {
        std::unique_lock<std::mutex> lock(mLock);
        for (;;) {
            mWake.wait(lock, [&] { return !mOpen.empty(); });
            Work* w = mOpen.front();
            const int i = w->next++;
            if (i >= w->count) {
                std::erase(mOpen, w);
                continue;
            }
            lock.unlock();
            runBand(*w, i);
            lock.lock();
            if (++w->finished == w->count) mDone.notify_all();
        }
    }

    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::vector<Work*> mOpen; // passes that may have bands left
    int mStarted = 0;
    int mWanted = 0;
};

} // namespace

int BandCount(int rows, int width, int minRows)
{
    if (rows <= 0) return 0;
    const long pixels = long(rows) * std::max(width, 1);
    const int byRows = rows / std::max(minRows, 1);
    const int byPixels = int(std::min<long>(pixels / kBandMinPixels, rows));
    return std::max(1, std::min({byRows, byPixels, Pool::instance().wanted() + 1}));
}

int BandStart(int rows, int count, int i)
{
    return int(std::int64_t(rows) * i / count);
}

void ForBands(int rows, int count, const std::function<void(int, int)>& band)
{
    if (rows <= 0 || count <= 0) return;
    if (count == 1) {
        band(0, rows);
        return;
    }
    Work w;
    w.band = &band;
    w.rows = rows;
    w.count = count;
    Pool::instance().run(w);
}

void ForEachBand(int rows, int width, int minRows, const std::function<void(int, int)>& band)
{
    ForBands(rows, BandCount(rows, width, minRows), band);
}

void SetBandHelpers(int helpers)
{
    Pool::instance().setWanted(helpers);
}

int BandHelpers()
{
    return Pool::instance().wanted();
}

} // namespace Osp::Graphics
