/*
 * Runs whole programs through Application::Execute and checks the order of their life:
 * initialising, the event loop, terminating, deletion. TestApp notes its steps in a Trace reached
 * through the global `trace`, and a test shapes a run by setting the Trace's callbacks beforehand.
 * The fixture supplies a fresh state folder and the real resources, and resets the shared
 * settings, mount and pointer afterwards. RecordingHost writes into the same list of calls, so the
 * host's steps and the application's can be compared as one sequence.
 */
#include "platform/app/Application.h"
#include "platform/base/ArrayList.h"
#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Osp::Base;
using namespace Osp::App;
using Collection::ArrayList;
using Collection::IList;
using Osp::Base::Runtime::RequestId;
using Osp::Io::VirtualFolders;

namespace {

// Keeps `live` at the number of existing instances, so a leaked event list shows up as a count
// above 0. The counter has to outlive the objects.
class Counted : public Object
{
public:
    explicit Counted(int& live) : mLive(live) { ++mLive; }
    ~Counted() override { --mLive; }

private:
    int& mLive;
};

// The caller owns the list and its elements until it passes them to SendUserEvent. listOf(3, live)
// raises `live` by 3.
IList* listOf(int elements, int& live)
{
    auto* list = new ArrayList;
    list->Construct();
    for (int i = 0; i < elements; ++i) list->Add(new Counted(live));
    return list;
}

// What the application object saw, kept outside it because Execute deletes it.
struct Trace
{
    std::vector<std::string> calls;
    std::vector<RequestId> events;
    // The return value becomes that of OnAppInitializing. The default lets the start go on; false
    // makes Execute fail.
    std::function<bool(Application&)> onInit = [](Application&) { return true; };
    std::function<void(Application&, RequestId)> onEvent;
    std::function<void(Application&)> onTerminating;
    bool sawRegistry = false;
    String provider;
};
// Create takes no arguments, so a new TestApp can find its Trace only through a global. The
// destructor writes to it as well, so a TestApp must be gone before TearDown sets this to null.
Trace* trace = nullptr;

class TestApp : public Application
{
public:
    static Application* Create() { return new TestApp; }
    ~TestApp() override { trace->calls.push_back("deleted"); }

    bool OnAppInitializing(AppRegistry& registry) override
    {
        trace->calls.push_back("init");
        // During initialising the instance and the registry must already be reachable through the
        // getters.
        trace->sawRegistry = GetInstance() == this && GetAppRegistry() == &registry;
        if (GetAppResource()) GetAppResource()->GetString("IDS_FUNC_PROVIDER", trace->provider);
        return trace->onInit(*this);
    }
    bool OnAppTerminating(AppRegistry& registry, bool) override
    {
        trace->calls.push_back("terminating");
        if (trace->onTerminating) trace->onTerminating(*this);
        // This value is what savedLastForm looks for, so finding it proves that the terminating
        // step ran and that its Save reached the file.
        registry.Add("verLASTFORM", String("fileForm"));
        return registry.Save() == E_SUCCESS;
    }
    void OnUserEventReceivedN(RequestId id, IList* args) override
    {
        trace->events.push_back(id);
        // The receiver owns the list. It is deleted before onEvent runs, which is why that
        // callback gets only the id.
        Runtime::DeleteListAndElements(args);
        if (trace->onEvent) trace->onEvent(*this, id);
    }
};

// A state folder and the program's resources for each run.
class ApplicationRun : public testing::Test
{
protected:
    void SetUp() override
    {
        trace = &mTrace;
        VirtualFolders::SetStateDir(state.path());
        VirtualFolders::Mount("/Res", VERBELO_SOURCE_DIR "/res");
    }
    void TearDown() override
    {
        VirtualFolders::Mount("/Res", "");
        VirtualFolders::SetStateDir("");
        // The settings are static and would carry a changed registryFile into the next test.
        Application::Settings() = {};
        trace = nullptr;
    }

    result run() { return Application::Execute(&TestApp::Create, nullptr); }
    // Opens the file again with a registry of its own after the run, so it sees what was written
    // to disk and not what was in memory. The two bracketed texts tell a file that did not open
    // from a missing key when a comparison fails.
    std::string savedLastForm()
    {
        AppRegistry reg;
        String value;
        if (reg.Construct(state.file("registry.sqlite")) != E_SUCCESS) return "<no registry>";
        return reg.Get("verLASTFORM", value) == E_SUCCESS ? value.ToUtf8() : "<missing>";
    }

    TempDir state;
    Trace mTrace;
    Watchdog watchdog;
};

} // namespace

TEST_F(ApplicationRun, DeliversEventsInOrderAfterStartAndEndsInOrder)
{
    int live = 0;
    mTrace.onInit = [&](Application& app) {
        // A second Execute inside a running one is refused and leaves the outer run intact.
        EXPECT_EQ(Application::Execute(&TestApp::Create, nullptr), E_INVALID_STATE);
        EXPECT_EQ(app.GetAppFrame(), nullptr) << "no screen, no frame";
        // Sending only queues the event. The three lists hold 3, 0 and 1 elements, so `live`
        // stands at 4 until the loop delivers them.
        app.SendUserEvent(13200619, listOf(3, live));
        app.SendUserEvent(2, nullptr);
        app.SendUserEvent(3, listOf(1, live));
        EXPECT_TRUE(mTrace.events.empty()) << "nothing arrives while initialising";
        return true;
    };
    // Ends the program from the last event sent, so the two before it must have been delivered
    // first.
    mTrace.onEvent = [](Application& app, RequestId id) {
        if (id == 3) app.Terminate();
    };
    ASSERT_EQ(run(), E_SUCCESS);
    EXPECT_TRUE(mTrace.sawRegistry);
    EXPECT_EQ(mTrace.provider, String("Verbelo"));
    EXPECT_EQ(mTrace.events, (std::vector<RequestId>{13200619, 2, 3}));
    EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"init", "terminating", "deleted"}));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(Application::GetInstance(), nullptr);
    EXPECT_EQ(savedLastForm(), "fileForm") << "the registry lives in the state folder";
}

TEST_F(ApplicationRun, TerminateBeforeTheLoopRunsStillEndsItAndLateEventsAreDeleted)
{
    int live = 0;
    mTrace.onInit = [&](Application& app) {
        // Queued ahead of the termination request, so it is still delivered even though Terminate
        // is called before the loop starts.
        app.SendUserEvent(1, listOf(1, live));
        return app.Terminate() == E_SUCCESS;
    };
    mTrace.onTerminating = [&](Application& app) {
        // Accepted but never delivered: `live` rises to 2 and returns to 0 only because the
        // application deletes its queue when it goes.
        EXPECT_EQ(app.SendUserEvent(2, listOf(2, live)), E_SUCCESS); // the loop has ended
    };
    ASSERT_EQ(run(), E_SUCCESS);
    EXPECT_EQ(mTrace.events, (std::vector<RequestId>{1}));
    EXPECT_EQ(live, 0) << "the undelivered event went with the application";
    // An application object that Execute did not start has no loop to end. It is destroyed at the
    // end of the test body, while `trace` is still set for its destructor.
    TestApp outside;
    EXPECT_EQ(outside.Terminate(), E_INVALID_STATE);
    mTrace.calls.clear();
}

TEST_F(ApplicationRun, TerminationSignalsEndTheProgramInOrder)
{
    struct sigaction before = {};
    // A null new action only reads the current handler, to compare with at the end.
    sigaction(SIGTERM, nullptr, &before);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Without this, the value saved by the previous signal's run would satisfy the check
        // below.
        std::filesystem::remove(state.file("registry.sqlite"));
        mTrace.calls.clear();
        // The event makes sure that the signal is raised from inside the running loop and not
        // during initialising.
        mTrace.onInit = [](Application& app) { return app.SendUserEvent(1, nullptr) == E_SUCCESS; };
        mTrace.onEvent = [sig](Application&, RequestId) { raise(sig); };
        ASSERT_EQ(run(), E_SUCCESS);
        EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"init", "terminating", "deleted"}));
        EXPECT_EQ(savedLastForm(), "fileForm") << "settings written";
    }
    // From another thread while the loop waits, as a desktop session ends a program.
    mTrace.calls.clear();
    std::thread sender;
    mTrace.onEvent = nullptr;
    mTrace.onInit = [&](Application&) {
        // No event is queued in this run, so nothing but the signal can end the wait. The 50 ms
        // give the loop time to start waiting first.
        sender = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(getpid(), SIGTERM);
        });
        return true;
    };
    ASSERT_EQ(run(), E_SUCCESS);
    sender.join();
    EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"init", "terminating", "deleted"}));
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler is put back";
}

TEST_F(ApplicationRun, FailedStartsNeverRunTheLoop)
{
    // A refused start deletes the application without calling OnAppTerminating, so nothing is
    // saved either.
    mTrace.onInit = [](Application&) { return false; };
    EXPECT_NE(run(), E_SUCCESS);
    EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"init", "deleted"}));
    EXPECT_EQ(Application::Execute(nullptr, nullptr), E_INVALID_ARG);

    // A registry that cannot be opened, or missing texts: the program is not even made.
    struct Case
    {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"registry under a file",
         [&] {
             // "plain" is a regular file, so no registry can be opened at a path that uses it as a
             // folder.
             Application::Settings().registryFile = state.write("plain", "x") + "/registry.sqlite";
         }},
        {"no resources", [] { VirtualFolders::Mount("/Res", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTrace.calls.clear();
        c.breakIt();
        EXPECT_NE(run(), E_SUCCESS);
        // Even the destructor leaves a note, so an empty list means that no TestApp was made at
        // all.
        EXPECT_TRUE(mTrace.calls.empty());
        // Settings and mount are both restored after each case, so the next one fails for its own
        // reason alone.
        Application::Settings() = {};
        VirtualFolders::Mount("/Res", VERBELO_SOURCE_DIR "/res");
    }
}

namespace {

// A screen host stand-in: the core loop underneath, and a note of every call.
class RecordingHost : public ApplicationHost
{
public:
    // `calls` is the Trace's own list, which must outlive the host. `show` is the answer Show
    // gives later.
    explicit RecordingHost(std::vector<std::string>& calls, bool show) : mCalls(calls), mShow(show)
    {}
    ~RecordingHost() override { mCalls.push_back("host gone"); }
    bool Init(int& argc, char** argv) override
    {
        mCalls.push_back("host init " + std::string(argv[0]) + " " + std::to_string(argc));
        // QCoreApplication keeps referring to argc and argv, so both must stay valid until
        // Shutdown destroys it.
        mApp = std::make_unique<QCoreApplication>(argc, argv);
        return true;
    }
    bool Show() override
    {
        mCalls.push_back("show");
        return mShow;
    }
    int Run() override
    {
        mCalls.push_back("run");
        return QCoreApplication::exec();
    }
    void Quit() override
    {
        mCalls.push_back("quit");
        QCoreApplication::quit();
    }
    // Qt's object goes here and not in the destructor, because the host itself outlives the
    // application.
    void Shutdown() override
    {
        mCalls.push_back("shutdown");
        mApp.reset();
    }

private:
    std::vector<std::string>& mCalls;
    bool mShow;
    std::unique_ptr<QCoreApplication> mApp;
};

} // namespace

TEST_F(ApplicationRun, AnInstalledHostRunsTheLoopOnceAndGoes)
{
    // Terminates before the loop exists. The expected calls still have "quit" after "run", so the
    // request waits for the loop; a Qt quit made before exec would be lost.
    mTrace.onInit = [](Application& app) { return app.Terminate() == E_SUCCESS; };
    ArrayList args;
    args.Construct();
    args.Add(new String("verbelo"));
    args.Add(new String("--scale"));
    Application::SetHost(std::make_unique<RecordingHost>(mTrace.calls, true));
    ASSERT_EQ(Application::Execute(&TestApp::Create, &args), E_SUCCESS);
    // The two strings arrive as argc 2 with "verbelo" as argv[0]. Shutdown comes before the
    // application is deleted, and the host goes last.
    EXPECT_EQ(mTrace.calls,
              (std::vector<std::string>{"host init verbelo 2", "init", "show", "run", "quit",
                                        "terminating", "shutdown", "deleted", "host gone"}));
    EXPECT_EQ(args.GetCount(), 2) << "the arguments stay the caller's";
    // Execute has not deleted the strings, so the caller does.
    args.RemoveAll(true);

    mTrace.calls.clear();
    Application::SetHost(std::make_unique<RecordingHost>(mTrace.calls, false));
    EXPECT_NE(run(), E_SUCCESS) << "a window that cannot be shown ends the start";
    // Without an argument list the host still gets a program name and argc 1. After a failed Show
    // neither the loop nor the terminating step runs, but Shutdown does.
    EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"host init verbelo 1", "init", "show",
                                                      "shutdown", "deleted", "host gone"}));

    // A host serves one Execute only. No "host" entries appear in this run although SetHost was
    // not called to remove it.
    mTrace.calls.clear();
    ASSERT_EQ(run(), E_SUCCESS) << "the next run has the core loop again";
    EXPECT_EQ(mTrace.calls, (std::vector<std::string>{"init", "terminating", "deleted"}));
}
