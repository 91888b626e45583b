#include "platform/base/runtime/UserEventReceiver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

#include <cassert>
#include <mutex>
#include <new>
#include <utility>

namespace Osp::Base::Runtime {

namespace {

// Qt's event queue is invisible to ThreadSanitizer (Qt is not built with it), so the hand-over
// of an event is told to it: what the sender wrote before posting happens before delivery.
inline void handOver([[maybe_unused]] QEvent* e)
{
#ifdef __SANITIZE_THREAD__
    __tsan_release(e);
#endif
}

inline void takeOver([[maybe_unused]] QEvent* e)
{
#ifdef __SANITIZE_THREAD__
    __tsan_acquire(e);
#endif
}

// Every posted user event travels as this one registered Qt event type, so that Qt's own
// queue keeps them in posting order with everything else the thread receives.
QEvent::Type userEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Asks the delivering thread to end its loop itself, so no other thread touches its loop.
QEvent::Type endLoopType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A posted user event owns its list until delivery takes it out; an event that Qt deletes
// undelivered (receiver gone, loop ended) deletes the list and its elements with it.
class UserEvent : public QEvent
{
public:
    UserEvent(RequestId id, Collection::IList* args) : QEvent(userEventType()), mId(id), mArgs(args)
    {}
    ~UserEvent() override { DeleteListAndElements(mArgs); }

    RequestId id() const { return mId; }
    Collection::IList* takeArgs() { return std::exchange(mArgs, nullptr); }

private:
    RequestId mId;
    Collection::IList* mArgs;
};

} // namespace

struct UserEventReceiver::Impl
{
    // The receiver's foothold in Qt: the thread this object lives on is the thread that delivers.
    class Port : public QObject
    {
    public:
        Port(UserEventReceiver& owner, Impl& impl) : mOwner(&owner), mImpl(impl) {}

        // Set by the owner's destructor; the port outlives it only while a delivery unwinds.
        void detach() { mOwner = nullptr; }
        bool isDelivering() const { return mDepth > 0; }

    protected:
        bool event(QEvent* e) override
        {
            takeOver(e);
            if (e->type() == endLoopType()) {
                std::lock_guard lock(mImpl.mutex); // orders this after the request's sender
                QThread::currentThread()->quit();
                return true;
            }
            if (e->type() != userEventType()) return QObject::event(e);
            auto* userEvent = static_cast<UserEvent*>(e);
            // Qt hands out a batch of queued events at once; a receiver closed meanwhile (its
            // thread stopped, or it is gone) takes none of the rest: they go with the event.
            if (!mOwner || !mImpl.isOpen()) return true;
            ++mDepth;
            mOwner->OnUserEventReceivedN(userEvent->id(), userEvent->takeArgs());
            --mDepth;
            return true;
        }

    private:
        UserEventReceiver* mOwner;
        Impl& mImpl;
        int mDepth = 0; // nested event loops may deliver while a delivery is under way
    };

    bool isOpen()
    {
        std::lock_guard lock(mutex);
        return open;
    }

    // Orders sends against moving and closing. Qt's own queue locks are invisible to thread
    // checkers (Qt is built without them), so every touch of the queue also holds this one, a
    // standard mutex that they see. Recursive, because deleting a refused list may run code
    // that sends again.
    std::recursive_mutex mutex;
    bool open = true;
    Port* port = nullptr;
};

UserEventReceiver::UserEventReceiver() : mImpl(std::make_unique<Impl>())
{
    mImpl->port = new Impl::Port(*this, *mImpl);
}

UserEventReceiver::~UserEventReceiver()
{
    RefuseEvents();
    auto* port = mImpl->port;
    port->detach();
    // A receiver may be deleted from its own handler; its port is then still on the stack.
    if (port->isDelivering())
        port->deleteLater();
    else
        delete port;
}

result UserEventReceiver::SendUserEvent(RequestId requestId, Collection::IList* args)
{
    std::unique_lock lock(mImpl->mutex);
    auto* event = mImpl->open ? new (std::nothrow) UserEvent(requestId, args) : nullptr;
    if (!event) {
        const result r = mImpl->open ? E_OUT_OF_MEMORY : E_INVALID_STATE;
        lock.unlock();
        DeleteListAndElements(args);
        return r;
    }
    handOver(event);
    QCoreApplication::postEvent(mImpl->port, event);
    return E_SUCCESS;
}

void UserEventReceiver::OnUserEventReceivedN(RequestId, Collection::IList* args)
{
    DeleteListAndElements(args);
}

void UserEventReceiver::BindToCurrentThread()
{
    std::unique_lock lock(mImpl->mutex);
    mImpl->port->moveToThread(QThread::currentThread());
    assert(mImpl->port->thread() == QThread::currentThread() &&
           "only a released receiver can be bound to another thread");
}

void UserEventReceiver::ReleaseFromThread()
{
    std::unique_lock lock(mImpl->mutex);
    mImpl->port->moveToThread(nullptr);
}

void UserEventReceiver::RefuseEvents()
{
    std::unique_lock lock(mImpl->mutex);
    mImpl->open = false;
    QCoreApplication::removePostedEvents(mImpl->port, userEventType());
}

void UserEventReceiver::EndOwningLoop()
{
    std::unique_lock lock(mImpl->mutex);
    auto* end = new QEvent(endLoopType());
    handOver(end);
    QCoreApplication::postEvent(mImpl->port, end);
}

void DeleteListAndElements(Collection::IList* list)
{
    if (!list) return;
    list->RemoveAll(true);
    delete list;
}

} // namespace Osp::Base::Runtime
