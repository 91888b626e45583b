// A one-shot timer on the thread that constructs it.
//
// The timer does not own its listener. Deleting the timer cancels it; the listener must
// delete (or cancel) its timer before it dies itself, as every owner of a timer does.
#pragma once

#include "platform/base/Result.h"

#include <memory>

namespace Osp::Base::Runtime {

class Timer;

class ITimerEventListener
{
public:
    virtual ~ITimerEventListener() = default;
    virtual void OnTimerExpired(Timer& timer) = 0;
};

class Timer
{
public:
    Timer();
    ~Timer();
    result Construct(ITimerEventListener& listener);
    // Starts, or restarts, a single expiry after `milliseconds` (>= 0).
    result Start(int milliseconds);
    result Cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Base::Runtime
