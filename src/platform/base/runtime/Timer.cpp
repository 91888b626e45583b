#include "platform/base/runtime/Timer.h"

#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>

#include <new>

namespace Osp::Base::Runtime {

namespace {

// Lives on the thread that constructed the timer; its expiry arrives there as a timer event.
class TimerPort : public QObject
{
public:
    TimerPort(Timer& owner, ITimerEventListener& listener) : mOwner(&owner), mListener(&listener) {}

    QBasicTimer timer;

    // Set by the Timer's destructor; the port outlives it only while an expiry unwinds.
    void detach() { mOwner = nullptr; }
    bool isFiring() const { return mFiring; }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != timer.timerId()) return QObject::timerEvent(e);
        timer.stop(); // one-shot; the listener may start it again
        mFiring = true;
        mListener->OnTimerExpired(*mOwner);
        mFiring = false;
    }

private:
    Timer* mOwner;
    ITimerEventListener* mListener; // not owned: the listener cancels or deletes its timer first
    bool mFiring = false;
};

} // namespace

struct Timer::Impl
{
    TimerPort* port = nullptr;
};

Timer::Timer() = default;

Timer::~Timer()
{
    if (!mImpl) return;
    TimerPort* port = mImpl->port;
    port->timer.stop();
    port->detach();
    // A listener may delete its timer from OnTimerExpired; the port is then still on the stack.
    if (port->isFiring())
        port->deleteLater();
    else
        delete port;
}

result Timer::Construct(ITimerEventListener& listener)
{
    if (mImpl) return E_INVALID_STATE;
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return E_OUT_OF_MEMORY;
    impl->port = new (std::nothrow) TimerPort(*this, listener);
    if (!impl->port) return E_OUT_OF_MEMORY;
    mImpl = std::move(impl);
    return E_SUCCESS;
}

result Timer::Start(int milliseconds)
{
    if (!mImpl) return E_INVALID_STATE;
    if (milliseconds < 0) return E_INVALID_ARG;
    mImpl->port->timer.start(milliseconds, Qt::PreciseTimer, mImpl->port);
    return E_SUCCESS;
}

result Timer::Cancel()
{
    if (!mImpl) return E_INVALID_STATE;
    mImpl->port->timer.stop();
    return E_SUCCESS;
}

} // namespace Osp::Base::Runtime
