// Ends the test program with a message when a test hangs, long before CTest's timeout does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(30))
        : mThread([this, limit] {
              std::unique_lock lock(mMutex);
              if (!mWake.wait_for(lock, limit, [this] { return mDone; })) {
                  std::fprintf(stderr, "watchdog: %s still runs after %lld s\n",
                               testing::UnitTest::GetInstance()->current_test_info()->name(),
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone = false;
    std::thread mThread; // last: starts once the rest exists
};
