/*
 * Exercises user events, threads, timers and mutexes on real threads and Qt event loops. A sent
 * event carries a list that its receiver deletes, or the platform if it cannot be delivered, and
 * the tests check this by counting live elements back down to 0. Deliveries to objects made on the
 * test's thread arrive only while spinUntil runs that thread's loop, which needs
 * requireCoreApplication first. What another thread records without a lock is read only after
 * Join.
 */
#include "platform/base/ArrayList.h"
#include "platform/base/runtime/Mutex.h"
#include "platform/base/runtime/Thread.h"
#include "platform/base/runtime/Timer.h"
#include "platform/base/runtime/UserEventReceiver.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Base::Runtime;
using Collection::ArrayList;
using Collection::IList;

namespace {

// Qt's thread loops need the application object; tests share one.
void requireCoreApplication()
{
    // Qt allows one application object at a time and keeps referring to argc and argv. They are
    // static so that they last as long as the object, which is shared by the tests and never
    // deleted.
    static int argc = 1;
    static char name[] = "test_platform_base";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Runs the calling thread's loop until `done` holds; false after ten seconds.
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once without running the loop.
    while (!done()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents();
        // Gives other threads time to run and keeps the wait from using a full processor.
        QThread::msleep(1);
    }
    return true;
}

// An element that counts how many of its kind are alive, to see who deletes what.
class Counted : public Object
{
public:
    // The counter is atomic because elements made on one thread are often deleted on another.
    explicit Counted(std::atomic<int>& live) : mLive(live) { ++mLive; }
    ~Counted() override { --mLive; }

private:
    std::atomic<int>& mLive;
};

// SendUserEvent takes over the list, even when it refuses the event, so tests never delete one
// themselves.
IList* listOf(int elements, std::atomic<int>& live)
{
    auto* list = new ArrayList;
    list->Construct();
    for (int i = 0; i < elements; ++i) list->Add(new Counted(live));
    return list;
}

// Notes the thread along with the id, so tests can check where an event was handled as well as its
// order.
struct Delivery
{
    RequestId id;
    std::thread::id thread;
};

// Records what reaches it and deletes the lists, as every receiver must.
class Recorder : public UserEventReceiver
{
public:
    void OnUserEventReceivedN(RequestId id, IList* args) override
    {
        // Guards `deliveries` against count() on another thread. Tests read the vector directly
        // only once the expected number has arrived.
        std::lock_guard lock(mutex);
        deliveries.push_back({id, std::this_thread::get_id()});
        DeleteListAndElements(args);
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return deliveries.size();
    }

    std::mutex mutex;
    std::vector<Delivery> deliveries;
};

std::vector<RequestId> idsOf(const std::vector<Delivery>& deliveries)
{
    std::vector<RequestId> ids;
    for (const Delivery& d : deliveries) ids.push_back(d.id);
    return ids;
}

} // namespace

TEST(UserEvents, ArriveInPostingOrderAfterTheCurrentCallback)
{
    requireCoreApplication();
    Watchdog watchdog;
    std::atomic<int> live = 0;
    Recorder receiver;
    // The ids are not in numerical order, so delivery sorted by id would fail the comparison
    // below.
    for (RequestId id : {13200619L, 1L, 132006164L}) {
        EXPECT_EQ(receiver.SendUserEvent(id, listOf(2, live)), E_SUCCESS);
    }
    EXPECT_EQ(receiver.SendUserEvent(7, nullptr), E_SUCCESS);
    EXPECT_EQ(receiver.count(), 0u) << "delivery waits for the loop";
    ASSERT_TRUE(spinUntil([&] { return receiver.count() == 4; }));
    EXPECT_EQ(idsOf(receiver.deliveries), (std::vector<RequestId>{13200619, 1, 132006164, 7}));
    EXPECT_EQ(receiver.deliveries[0].thread, std::this_thread::get_id());
    // Three lists of two made six elements, all deleted by the receiver.
    EXPECT_EQ(live, 0);
}

TEST(UserEvents, SendersOnManyThreadsKeepTheirOwnOrder)
{
    requireCoreApplication();
    Watchdog watchdog;
    constexpr int SENDERS = 4;
    constexpr int EACH = 300;
    std::atomic<int> live = 0;
    Recorder receiver;
    std::vector<std::thread> senders;
    for (int s = 0; s < SENDERS; ++s)
        senders.emplace_back([&, s] {
            // The id encodes sender and position: sender 2's sixth event is 2 * 300 + 5 = 605, and
            // 605 / 300 gives back sender 2.
            for (int i = 0; i < EACH; ++i) receiver.SendUserEvent(s * EACH + i, listOf(1, live));
        });
    // All 1200 events are queued before the first is delivered, because this thread runs its loop
    // only afterwards.
    for (std::thread& t : senders) t.join();
    ASSERT_TRUE(spinUntil([&] { return receiver.count() == SENDERS * EACH; }));
    // Starts at -1 because sender 0's first id is 0 and must still count as greater. Only the
    // order within one sender is checked; how the senders mix is left open.
    std::vector<RequestId> last(SENDERS, -1);
    for (const Delivery& d : receiver.deliveries) {
        const int sender = int(d.id / EACH);
        EXPECT_GT(d.id, last[sender]) << "sender " << sender << " overtaken by itself";
        last[sender] = d.id;
    }
    EXPECT_EQ(live, 0);
}

TEST(UserEvents, UndeliveredEventsDeleteTheirLists)
{
    requireCoreApplication();
    std::atomic<int> live = 0;
    {
        // The loop never runs while this receiver lives, so its destructor is what has to delete
        // the four elements.
        Recorder receiver;
        receiver.SendUserEvent(1, listOf(3, live));
        receiver.SendUserEvent(2, listOf(1, live));
        EXPECT_EQ(live, 4);
    }
    EXPECT_EQ(live, 0);
    QCoreApplication::processEvents(); // nothing left that could reach the deleted receiver
}

TEST(UserEvents, ReceiverMayDeleteItselfFromItsHandler)
{
    requireCoreApplication();
    Watchdog watchdog;
    struct SelfDeleting : UserEventReceiver
    {
        explicit SelfDeleting(bool& gone) : mGone(gone) {}
        ~SelfDeleting() override { mGone = true; }
        void OnUserEventReceivedN(RequestId, IList* args) override
        {
            DeleteListAndElements(args);
            // Nothing may touch the object after this, including the code that called the handler.
            // `mGone` refers to a variable of the test, so the destructor can report through it.
            delete this;
        }
        bool& mGone;
    };
    std::atomic<int> live = 0;
    bool gone = false;
    auto* receiver = new SelfDeleting(gone);
    receiver->SendUserEvent(1, listOf(1, live));
    receiver->SendUserEvent(2, listOf(2, live)); // still queued when the receiver goes
    ASSERT_TRUE(spinUntil([&] { return gone; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(live, 0);
}

TEST(UserEvents, DeleteListAndElementsTakesNull)
{
    // An event may be sent with a null list, so handlers can pass on what they get without
    // checking it.
    DeleteListAndElements(nullptr);
}

namespace {

// An event-driven thread that forwards every request, list and all, to `answers`; request
// STOP_ID also ends its loop after it has been handled.
class EchoThread : public Thread
{
public:
    static constexpr RequestId STOP_ID = 99;

    explicit EchoThread(UserEventReceiver& answers) : mAnswers(answers) {}
    ~EchoThread() override
    {
        // Stopping and joining must happen in this destructor. If it were left to the base class,
        // the thread could still be running after `handled` and the overrides of this class were
        // gone.
        Stop();
        Join();
    }

    bool OnStart() override
    {
        startedOn = std::this_thread::get_id();
        return true;
    }
    void OnStop() override { stoppedOn = std::this_thread::get_id(); }
    void OnUserEventReceivedN(RequestId id, IList* args) override
    {
        // Written without a lock by the running thread, so it may be read only after Join.
        handled.push_back({id, std::this_thread::get_id()});
        // Stop lets the current handler finish, so the stop request itself is still forwarded
        // below.
        if (id == STOP_ID) Stop();
        // The list passes to `mAnswers` along with the event, so it must not be deleted here.
        mAnswers.SendUserEvent(id, args);
    }

    std::thread::id startedOn;
    std::thread::id stoppedOn;
    std::vector<Delivery> handled;

private:
    UserEventReceiver& mAnswers;
};

} // namespace

TEST(EventDrivenThread, DeliversOnItsOwnThreadIncludingEventsSentBeforeStart)
{
    requireCoreApplication();
    Watchdog watchdog;
    std::atomic<int> live = 0;
    Recorder answers;
    EchoThread thread(answers);
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN, 65536, THREAD_PRIORITY_LOW), E_SUCCESS);
    EXPECT_EQ(thread.GetType(), THREAD_TYPE_EVENT_DRIVEN);
    // An event sent before Start waits in the queue until the loop runs, and it stays ahead of
    // those sent later.
    thread.SendUserEvent(1, listOf(1, live));
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    thread.SendUserEvent(2, listOf(2, live));
    thread.SendUserEvent(3, nullptr);
    // `answers` was made on this thread, so its events arrive here and only while this loop is
    // running.
    ASSERT_TRUE(spinUntil([&] { return answers.count() == 3; }));
    EXPECT_EQ(idsOf(answers.deliveries), (std::vector<RequestId>{1, 2, 3}));
    EXPECT_EQ(answers.deliveries[0].thread, std::this_thread::get_id()) << "answers come home";
    // A thread that has been started cannot be started again.
    EXPECT_EQ(thread.Start(), E_INVALID_STATE);
    EXPECT_EQ(thread.Stop(), E_SUCCESS);
    EXPECT_EQ(thread.Join(), E_SUCCESS);
    for (const Delivery& d : thread.handled) EXPECT_EQ(d.thread, thread.startedOn);
    EXPECT_NE(thread.startedOn, std::this_thread::get_id());
    EXPECT_EQ(thread.stoppedOn, thread.startedOn);
    // The refused event's two elements are deleted by the call itself, as the count below shows.
    EXPECT_EQ(thread.SendUserEvent(4, listOf(2, live)), E_INVALID_STATE) << "the loop has ended";
    EXPECT_EQ(live, 0);
}

TEST(EventDrivenThread, StopEndsTheLoopAfterTheCurrentEventAndDropsTheRest)
{
    requireCoreApplication();
    Watchdog watchdog;
    std::atomic<int> live = 0;
    Recorder answers;
    EchoThread thread(answers);
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    // All queued before the loop runs, so the stop request is handled with the rest behind it.
    thread.SendUserEvent(1, listOf(1, live));
    thread.SendUserEvent(EchoThread::STOP_ID, listOf(1, live));
    for (RequestId id = 100; id < 110; ++id) thread.SendUserEvent(id, listOf(2, live));
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    // Join needs no Stop from here, since the thread ends itself at STOP_ID. The two answers still
    // wait in this thread's queue until spinUntil runs it.
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_EQ(idsOf(thread.handled), (std::vector<RequestId>{1, EchoThread::STOP_ID}));
    ASSERT_TRUE(spinUntil([&] { return answers.count() == 2; }));
    EXPECT_EQ(live, 0) << "the ten undelivered requests were deleted with their lists";
}

TEST(EventDrivenThread, DeletingAThreadStopsJoinsAndDeletesWhatIsQueued)
{
    requireCoreApplication();
    Watchdog watchdog;
    std::atomic<int> live = 0;
    auto* running = new Thread;
    ASSERT_EQ(running->Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(running->Start(), E_SUCCESS);
    // How many of the 50 are handled before the deletion depends on timing. Handled or dropped,
    // each list has to be deleted.
    for (int i = 0; i < 50; ++i) running->SendUserEvent(i, listOf(1, live));
    // Deleted with neither Stop nor Join before it, so the destructor has to do both before the
    // object goes.
    delete running;

    auto* neverStarted = new Thread;
    ASSERT_EQ(neverStarted->Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    neverStarted->SendUserEvent(1, listOf(3, live));
    // With no running thread both calls are refused, yet the deletion below still frees the three
    // queued elements.
    EXPECT_EQ(neverStarted->Stop(), E_INVALID_STATE);
    EXPECT_EQ(neverStarted->Join(), E_INVALID_STATE);
    delete neverStarted;
    EXPECT_EQ(live, 0);
}

TEST(EventDrivenThread, FailingOnStartSkipsTheLoopButRunsOnStop)
{
    requireCoreApplication();
    Watchdog watchdog;
    struct Refusing : Thread
    {
        bool OnStart() override { return false; }
        void OnStop() override { stopped = true; }
        // Atomic because OnStop sets it on the new thread.
        std::atomic<bool> stopped = false;
    };
    std::atomic<int> live = 0;
    Refusing thread;
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    thread.SendUserEvent(1, listOf(1, live));
    // Start reports only that the thread was launched. The refusal by OnStart happens on the new
    // thread and does not come back as an error.
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_TRUE(thread.stopped);
    EXPECT_EQ(live, 0);
}

namespace {

class Worker : public Thread
{
public:
    explicit Worker(std::atomic<int>& live) : mLive(live) {}

    bool OnStart() override
    {
        // The steps are added without a lock, so the test reads them only after Join.
        steps.push_back("start");
        return true;
    }
    Object* Run() override
    {
        steps.push_back("run");
        ranOn = std::this_thread::get_id();
        // Waiting for itself would never end, so the call has to be refused.
        joinFromItself = Join();
        // Deeper than a handset's 64 KiB stack: the desktop thread must take it.
        volatile char deep[256 * 1024];
        // Writing both ends makes the stack reach across the full 256 KiB, and volatile keeps the
        // compiler from dropping the writes.
        deep[0] = 1;
        deep[sizeof deep - 1] = deep[0];
        return new Counted(mLive); // the thread deletes what Run returns
    }
    void OnStop() override { steps.push_back("stop"); }

    std::vector<std::string> steps;
    std::thread::id ranOn;
    result joinFromItself = E_SUCCESS;

private:
    std::atomic<int>& mLive;
};

} // namespace

TEST(WorkerThread, RunsStartRunStopOnItsThreadAndTakesNoEvents)
{
    Watchdog watchdog;
    std::atomic<int> live = 0;
    Worker worker(live);
    EXPECT_EQ(worker.Start(), E_INVALID_STATE) << "not constructed";
    // The 16 KiB asked for are far less than Run uses, so the requested size must not act as an
    // upper limit.
    ASSERT_EQ(worker.Construct(THREAD_TYPE_WORKER, 16 * 1024, THREAD_PRIORITY_MID), E_SUCCESS);
    EXPECT_EQ(worker.Join(), E_INVALID_STATE) << "not started";
    // A worker has no event loop, so the event is refused and its list deleted at once.
    EXPECT_EQ(worker.SendUserEvent(1, listOf(2, live)), E_INVALID_STATE);
    ASSERT_EQ(worker.Start(), E_SUCCESS);
    // Stop does not interrupt a worker or skip its steps: all three are still expected, however
    // early this call comes.
    EXPECT_EQ(worker.Stop(), E_SUCCESS);
    ASSERT_EQ(worker.Join(), E_SUCCESS);
    EXPECT_EQ(worker.steps, (std::vector<std::string>{"start", "run", "stop"}));
    EXPECT_NE(worker.ranOn, std::this_thread::get_id());
    EXPECT_EQ(worker.joinFromItself, E_INVALID_STATE);
    EXPECT_EQ(live, 0);
}

TEST(Thread, ConstructRefusesBadArguments)
{
    struct Case
    {
        // Plain integers, so that values outside the enumerations can be written here and cast at
        // the call.
        int type;
        long stack;
        int priority;
    };
    // Each case has one bad value: the type in the first two, the stack size in the next two, the
    // priority in the last two.
    for (Case c : {Case{2, 65536, 1}, Case{-1, 65536, 1}, Case{1, 0, 1}, Case{1, -5, 1},
                   Case{0, 65536, 3}, Case{0, 65536, -1}}) {
        Thread thread;
        EXPECT_EQ(thread.Construct(ThreadType(c.type), c.stack, ThreadPriority(c.priority)),
                  E_INVALID_ARG)
            << c.type << " " << c.stack << " " << c.priority;
        EXPECT_EQ(thread.Construct(), E_SUCCESS) << "a refused Construct leaves the thread new";
        EXPECT_EQ(thread.Construct(), E_INVALID_STATE);
    }
    EXPECT_EQ(Thread::Sleep(-1), E_INVALID_ARG);
    EXPECT_EQ(Thread::Sleep(0), E_SUCCESS);
}

namespace {

class CountingListener : public ITimerEventListener
{
public:
    void OnTimerExpired(Timer& timer) override
    {
        // Counted before the callback runs, because callbacks decide by this number what to do.
        ++expiries;
        firedOn = std::this_thread::get_id();
        // Kept only to compare addresses; the callback may delete the timer, so it must not be
        // used afterwards.
        lastTimer = &timer;
        if (onExpiry) onExpiry(timer);
    }

    int expiries = 0;
    std::thread::id firedOn;
    Timer* lastTimer = nullptr;
    std::function<void(Timer&)> onExpiry;
};

} // namespace

TEST(Timer, FiresOnceAfterItsTimeAndRestartReplacesTheExpiry)
{
    requireCoreApplication();
    Watchdog watchdog;
    CountingListener listener;
    Timer timer;
    // Neither Start nor Cancel works before Construct has given the timer its listener.
    EXPECT_EQ(timer.Start(10), E_INVALID_STATE);
    EXPECT_EQ(timer.Cancel(), E_INVALID_STATE);
    ASSERT_EQ(timer.Construct(listener), E_SUCCESS);
    EXPECT_EQ(timer.Construct(listener), E_INVALID_STATE);
    EXPECT_EQ(timer.Start(-1), E_INVALID_ARG);

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(timer.Start(5000), E_SUCCESS);
    ASSERT_EQ(timer.Start(30), E_SUCCESS); // replaces the long one
    ASSERT_TRUE(spinUntil([&] { return listener.expiries == 1; }));
    // The clock started before both calls. At least 30 ms shows that the timer did not fire early,
    // and less than 5000 that the second Start replaced the first.
    EXPECT_GE(clock.elapsed(), 30);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(listener.lastTimer, &timer);
    EXPECT_EQ(listener.firedOn, std::this_thread::get_id());
    // Twice the interval passes and the loop runs once more, so a repeating timer would have fired
    // again.
    QThread::msleep(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.expiries, 1) << "one-shot";
}

TEST(Timer, CancelledOrDeletedTimersStaySilent)
{
    requireCoreApplication();
    Watchdog watchdog;
    CountingListener listener;
    Timer cancelled;
    ASSERT_EQ(cancelled.Construct(listener), E_SUCCESS);
    // A time of 0 makes the timer due as soon as the loop runs, which happens only after the
    // cancelling.
    ASSERT_EQ(cancelled.Start(0), E_SUCCESS);
    EXPECT_EQ(cancelled.Cancel(), E_SUCCESS);
    {
        Timer deleted;
        ASSERT_EQ(deleted.Construct(listener), E_SUCCESS);
        // Its destructor runs with the expiry still pending and has to withdraw it.
        ASSERT_EQ(deleted.Start(0), E_SUCCESS);
    }
    CountingListener witness; // a later timer, so the loop demonstrably ran past the others
    Timer later;
    ASSERT_EQ(later.Construct(witness), E_SUCCESS);
    ASSERT_EQ(later.Start(20), E_SUCCESS);
    ASSERT_TRUE(spinUntil([&] { return witness.expiries == 1; }));
    EXPECT_EQ(listener.expiries, 0);
}

TEST(Timer, ListenerMayRestartOrDeleteItsTimer)
{
    requireCoreApplication();
    Watchdog watchdog;
    CountingListener listener;
    auto* timer = new Timer;
    // The first and second expiry restart the timer, the third deletes it. `t` and `timer` are the
    // same object, so neither may be used after the delete.
    listener.onExpiry = [&](Timer& t) {
        if (listener.expiries < 3)
            t.Start(0);
        else
            delete timer;
    };
    ASSERT_EQ(timer->Construct(listener), E_SUCCESS);
    ASSERT_EQ(timer->Start(0), E_SUCCESS);
    ASSERT_TRUE(spinUntil([&] { return listener.expiries == 3; }));
    QCoreApplication::processEvents(); // the deleted timer's remains go here
    EXPECT_EQ(listener.expiries, 3);
}

TEST(Timer, FiresOnTheThreadThatConstructedIt)
{
    requireCoreApplication();
    Watchdog watchdog;
    // An event-driven thread that runs a timer of its own and ends its loop when it fires.
    struct TimedThread : Thread, ITimerEventListener
    {
        ~TimedThread() override
        {
            // Ends the thread while its overrides and `timer` still exist, for tests that leave
            // before their own Join.
            Stop();
            Join();
        }
        bool OnStart() override
        {
            startedOn = std::this_thread::get_id();
            // Made here and not in a constructor, which would run on the test's thread: a timer
            // fires on the thread that constructed it.
            timer = std::make_unique<Timer>();
            return timer->Construct(*this) == E_SUCCESS && timer->Start(10) == E_SUCCESS;
        }
        // OnStop runs on the thread itself, so the timer is destroyed on the same thread that made
        // it.
        void OnStop() override { timer.reset(); }
        void OnTimerExpired(Timer&) override
        {
            firedOn = std::this_thread::get_id();
            // The test never calls Stop before Join, so the loop ends only through this.
            Stop();
        }
        std::unique_ptr<Timer> timer;
        std::thread::id startedOn;
        std::thread::id firedOn;
    };
    TimedThread thread;
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_EQ(thread.firedOn, thread.startedOn);
    // A default id belongs to no thread, so this fails if the timer never fired.
    EXPECT_NE(thread.firedOn, std::thread::id());
}

TEST(Mutex, RefusesMisuseInsteadOfDeadlocking)
{
    Mutex mutex;
    EXPECT_EQ(mutex.Acquire(), E_INVALID_STATE) << "before Create";
    EXPECT_EQ(mutex.Release(), E_INVALID_STATE);
    ASSERT_EQ(mutex.Create(), E_SUCCESS);
    EXPECT_EQ(mutex.Create(), E_INVALID_STATE);
    EXPECT_EQ(mutex.Release(), E_INVALID_STATE) << "not held";
    ASSERT_EQ(mutex.Acquire(), E_SUCCESS);
    // Blocking here would wait for a lock that this same thread holds, so the call is refused
    // instead.
    EXPECT_EQ(mutex.Acquire(), E_INVALID_STATE) << "not recursive";
    result otherRelease = E_SUCCESS;
    // Joined at once, so `otherRelease` is set before it is read.
    std::thread([&] { otherRelease = mutex.Release(); }).join();
    EXPECT_EQ(otherRelease, E_INVALID_STATE) << "only the holder releases";
    // Succeeds only because the refused release on the other thread left the lock with this one.
    EXPECT_EQ(mutex.Release(), E_SUCCESS);
}

TEST(Mutex, ExcludesOtherThreads)
{
    Watchdog watchdog;
    Mutex mutex;
    ASSERT_EQ(mutex.Create(), E_SUCCESS);
    constexpr int THREADS = 4;
    constexpr int EACH = 20000;
    long total = 0; // guarded by `mutex` alone
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < EACH; ++i) {
                // A lock held by another thread makes Acquire wait, while one held by the caller
                // is refused.
                mutex.Acquire();
                // Without the lock two threads could read the same value and one addition would be
                // lost, leaving the total below 4 * 20000 = 80000.
                total = total + 1;
                mutex.Release();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(total, long(THREADS) * EACH);
}

TEST(LastResult, BelongsToTheCallingThread)
{
    // Set before the other thread starts, so a result shared between threads would show up there
    // in place of E_SUCCESS.
    SetLastResult(E_OUT_OF_MEMORY);
    // Starts as a failure, so the E_SUCCESS expected below must have been read on the new thread.
    result seenByOther = E_FAILURE;
    std::thread([&] {
        seenByOther = GetLastResult();
        SetLastResult(E_IO);
    }).join();
    EXPECT_EQ(seenByOther, E_SUCCESS);
    EXPECT_EQ(GetLastResult(), E_OUT_OF_MEMORY);
}
