// Anything that receives posted user events: the application, controls, event-driven threads.
//
// Threads: a receiver belongs to the thread whose event loop delivers its events (the thread
// that constructed it, or for an event-driven Thread the thread it starts). SendUserEvent may
// be called from any thread; OnUserEventReceivedN runs on the owning thread, after the current
// callback returns, in posting order.
//
// Ownership: a sent list belongs to the event from the call on. Delivered, it belongs to the
// receiver. Never delivered (the receiver is deleted first, or its loop has ended), the event
// deletes the list and its elements.
#pragma once

#include "platform/base/IList.h"
#include "platform/base/Result.h"

#include <memory>

namespace Osp::Base::Runtime {

using RequestId = long;

class UserEventReceiver
{
public:
    UserEventReceiver();
    UserEventReceiver(const UserEventReceiver&) = delete;
    UserEventReceiver& operator=(const UserEventReceiver&) = delete;
    virtual ~UserEventReceiver(); // undelivered events for this receiver are deleted here

    // Any thread. `args` may be null. Fails only when the receiver cannot take events; the
    // list is then deleted with its elements all the same, so the caller never cleans up.
    result SendUserEvent(RequestId requestId, Collection::IList* args);

    // Owning thread. The default deletes the list with its elements.
    virtual void OnUserEventReceivedN(RequestId requestId, Collection::IList* args);

protected:
    // Moves delivery to the calling thread. The receiver must be on the calling thread already
    // or released: an event-driven Thread releases its receiver when it is made and binds it
    // when it starts, so events sent before that wait and then arrive on the new thread.
    void BindToCurrentThread();
    // Owning thread. Leaves the owning thread: events wait, undelivered, for the next bind.
    void ReleaseFromThread();
    // Any thread. From now on sends fail; events still queued are deleted with their lists.
    void RefuseEvents();
    // Any thread. The loop of the delivering thread ends when it reaches this request; that
    // thread ends it itself, so no other thread touches a loop that may be closing.
    void EndOwningLoop();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// Deletes a list and every element in it; null is allowed.
void DeleteListAndElements(Collection::IList* list);

} // namespace Osp::Base::Runtime
