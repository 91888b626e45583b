// A one-shot timer on the thread that constructs it.
//
// The timer does not own its listener. Deleting the timer cancels it; the listener must
// delete (or cancel) its timer before it dies itself, as every owner of a timer does.
//
// Threads: every member is called on the thread that calls Construct, whose event loop
// delivers OnTimerExpired. The listener may start, cancel or delete the timer from there.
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
    // Starts, or restarts, a single expiry after `milliseconds` (>= 0, else E_INVALID_ARG).
    result Start(int milliseconds); // Start and Cancel: E_INVALID_STATE before Construct
    result Cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Base::Runtime
