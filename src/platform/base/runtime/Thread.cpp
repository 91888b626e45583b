#include "platform/base/runtime/Thread.h"

#include <QEventLoop>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <cassert>
#include <mutex>

namespace Osp::Base::Runtime {

namespace {

// Desktop decoders and Qt need more stack than a handset thread asks for, and on Linux a
// thread's static TLS comes out of its stack too (a sanitizer's alone takes most of a MiB).
// This is what Linux gives a thread by default; untouched pages cost nothing.
constexpr long MIN_STACK_BYTES = 8 * 1024 * 1024;

// The Thread whose body runs on the calling thread, so that Join can refuse to wait for itself.
thread_local const Thread* runningHere = nullptr;

} // namespace

// The thread itself is a plain POSIX thread, which Qt adopts when it runs an event loop: its
// creation and its join are then seen by thread checkers, which Qt's own waiting is not.
struct Thread::Impl
{
    static void* entry(void* self)
    {
        Thread& thread = *static_cast<Thread*>(self);
        runningHere = &thread;
        if (thread.mImpl->type == THREAD_TYPE_EVENT_DRIVEN)
            runEventDriven(thread);
        else
            runWorker(thread);
        return nullptr;
    }

    static void runWorker(Thread& thread)
    {
        if (thread.OnStart()) delete thread.Run();
        thread.OnStop();
    }

    static void runEventDriven(Thread& thread)
    {
        QEventLoop loop; // gives the thread its event dispatcher, which timers in OnStart need
        thread.BindToCurrentThread();
        if (thread.OnStart()) loop.exec();
        thread.OnStop();
        // Nothing is delivered after the loop; the owner may delete the Thread from its side.
        thread.RefuseEvents();
        thread.ReleaseFromThread();
    }

    ThreadType type = THREAD_TYPE_WORKER;
    long stackBytes = 0; // 0 until Construct
    bool started = false;
    pthread_t handle{};
    std::mutex joinMutex; // a thread is joined once, whoever asks first
    bool joined = false;
};

Thread::Thread() : mImpl(std::make_unique<Impl>())
{
    // Events sent before the thread runs wait for it rather than arriving on this thread.
    ReleaseFromThread();
}

Thread::~Thread()
{
    if (!mImpl->started) return;
    assert(runningHere != this && "a Thread cannot delete itself");
    Stop();
    Join();
}

result Thread::Construct(ThreadType type, long stackSize, ThreadPriority priority)
{
    if (mImpl->stackBytes != 0) return E_INVALID_STATE;
    if (type != THREAD_TYPE_WORKER && type != THREAD_TYPE_EVENT_DRIVEN) return E_INVALID_ARG;
    // Every thread here shares the normal scheduling policy, so the priority is only checked.
    if (priority < THREAD_PRIORITY_HIGH || priority > THREAD_PRIORITY_LOW || stackSize <= 0)
        return E_INVALID_ARG;
    mImpl->type = type;
    mImpl->stackBytes = std::max(stackSize, MIN_STACK_BYTES);
    if (type == THREAD_TYPE_WORKER) RefuseEvents();
    return E_SUCCESS;
}

result Thread::Start()
{
    if (mImpl->stackBytes == 0 || mImpl->started) return E_INVALID_STATE;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return E_SYSTEM;
    int failed = pthread_attr_setstacksize(&attributes, std::size_t(mImpl->stackBytes));
    mImpl->started = true; // before the new thread exists, which reads it in Join
    if (!failed) failed = pthread_create(&mImpl->handle, &attributes, &Impl::entry, this);
    pthread_attr_destroy(&attributes);
    if (!failed) return E_SUCCESS;
    mImpl->started = false;
    return E_SYSTEM;
}

result Thread::Stop()
{
    if (!mImpl->started) return E_INVALID_STATE;
    if (mImpl->type == THREAD_TYPE_EVENT_DRIVEN) {
        // Qt would go on delivering the batch it has taken; closing first stops that.
        RefuseEvents();
        EndOwningLoop();
    }
    return E_SUCCESS;
}

result Thread::Join()
{
    if (!mImpl->started || runningHere == this) return E_INVALID_STATE;
    std::lock_guard lock(mImpl->joinMutex);
    if (!mImpl->joined) {
        pthread_join(mImpl->handle, nullptr);
        mImpl->joined = true;
    }
    return E_SUCCESS;
}

ThreadType Thread::GetType() const
{
    return mImpl->type;
}

result Thread::Sleep(long milliseconds)
{
    if (milliseconds < 0) return E_INVALID_ARG;
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    return E_SUCCESS;
}

} // namespace Osp::Base::Runtime
