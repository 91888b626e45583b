// The platform's threads.
//
// A worker thread (THREAD_TYPE_WORKER) calls OnStart, then Run, then OnStop, and ends. An
// event-driven thread (THREAD_TYPE_EVENT_DRIVEN) calls OnStart, then delivers user events sent
// to it until Stop, then OnStop. Construct, Start, Stop and Join are called by the owner's
// thread; the On... members and Run run on the new thread.
//
// Deleting a Thread that still runs stops it and joins it first; events still queued for it
// are then deleted with their lists, so an owner may delete its thread at any moment. That
// happens in this class's destructor, after a subclass's own members are gone: a subclass
// whose overrides use its members stops and joins in its own destructor.
//
// Events sent before the thread starts wait for it; a worker thread takes no events (sends
// fail). After the loop has ended, sends fail and delete their lists.
//
// The stack size is a minimum: the thread gets at least 8 MiB (the Linux default), because
// the desktop's decoders, Qt and the thread's TLS need more than a handset thread asks for.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/runtime/UserEventReceiver.h"

#include <memory>

namespace Osp::Base::Runtime {

enum ThreadType
{
    THREAD_TYPE_WORKER = 0,
    THREAD_TYPE_EVENT_DRIVEN = 1,
};

enum ThreadPriority
{
    THREAD_PRIORITY_HIGH = 0,
    THREAD_PRIORITY_MID = 1,
    THREAD_PRIORITY_LOW = 2,
};

class Thread : public Object, public UserEventReceiver
{
public:
    static constexpr long DEFAULT_STACK_SIZE = 64 * 1024;

    Thread();
    ~Thread() override;

    result Construct(ThreadType type = THREAD_TYPE_WORKER, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);
    result Start(); // E_INVALID_STATE unless constructed and not yet started
    // Event-driven: ends the event loop after the event being handled; events still queued
    // are deleted and later sends fail. Worker: no effect.
    result Stop();
    result Join(); // E_INVALID_STATE when called from the thread itself or before Start

    virtual bool OnStart() { return true; } // false ends the thread at once (OnStop still runs)
    virtual void OnStop() {}
    virtual Object* Run() { return nullptr; } // worker threads; the result is deleted

    ThreadType GetType() const;
    static result Sleep(long milliseconds);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Base::Runtime
