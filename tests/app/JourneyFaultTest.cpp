// The whole journey ended at every request the worker takes and at every picture written but
// not yet published: killed there with SIGKILL, or sent SIGTERM, SIGINT or SIGHUP there, after
// which it ends in order. Each time the program starts again on its last finished edit, and no
// partial picture shows and no file was replaced. Out of room on the disk in a save or in a
// registry write, the editor says so where it has a message and loses nothing.
#include "JourneySteps.h"
#include "RestartChecks.h"

#include "platform/app/Application.h"
#include "platform/base/FaultPoints.h"
#include "platform/io/VirtualFolders.h"
#include "support/KilledChild.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Osp;
using Base::FaultPoint;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

using JourneyFault = ProgramTest;

constexpr const char* CHILD_VARIABLE = "VERBELO_JOURNEY_FAULT_CHILD";
constexpr const char* CHILD_FILTER = "JourneyFault.ChildJourney";
const JourneyKind KIND = {"Argb8888Portrait", true, false, true};
const char* const PHOTO = "photo.jpg";

// The fault points reached, counted by kind, and the step each one was reached in.
struct PointCount
{
    std::atomic<int> step{0};
    std::atomic<int> requests{0}, files{0};
};

PointCount counted;
std::vector<std::pair<FaultPoint, int>> referencePoints; // filled on the worker thread, read after

void recordPoint(FaultPoint p)
{
    referencePoints.emplace_back(p, counted.step.load());
}

struct Fault
{
    FaultPoint point;
    int nth; // 1 for the first point of that kind
    int signal;
};

Fault childFault;

void stopAtPoint(FaultPoint p)
{
    if (p != childFault.point) return;
    std::atomic<int>& n = p == FaultPoint::RequestTaken ? counted.requests : counted.files;
    if (n.fetch_add(1) + 1 != childFault.nth) return;
    if (childFault.signal == SIGKILL) KilledChild::AwaitKill(MARKER_HELD);
    KilledChild::AwaitRelease(MARKER_HELD);
}

std::string childPlan(const std::string& root, const Fault& f)
{
    return root + "\n" + std::to_string(int(f.point)) + "\n" + std::to_string(f.nth) + "\n" +
           std::to_string(f.signal);
}

std::string rootOf(const Driver& driver)
{
    return fs::path(driver.PicturesDir()).parent_path().string();
}

void runReference(FinishedEdits& ref)
{
    resetSettings();
    Driver driver;
    const std::string photo = driver.PicturesDir() + "/" + PHOTO;
    writeDetailedPicture(photo, 643, 481);
    ref.original = readAll(photo);
    ref.states.assign(std::size_t(journeyStepCount()), "");
    referencePoints.clear();
    JourneyHooks hooks;
    hooks.before = [](int j) { counted.step = j; };
    hooks.done = [&](int j) {
        ref.states[std::size_t(j)] = describe(LuStdForm::mStaticStdSettings);
        for (const std::string& name : visibleNames(driver.PicturesDir()))
            if (name != PHOTO && !ref.savedBy.contains(name)) ref.savedBy[name] = j;
    };
    Base::SetFaultPointHandler(recordPoint);
    runJourney(driver, KIND, hooks);
    Base::SetFaultPointHandler(nullptr);
    ASSERT_FALSE(testing::Test::HasFailure()) << "the journey itself";
    for (const auto& [name, step] : ref.savedBy)
        ref.saved[name] = readAll(driver.PicturesDir() + "/" + name);
    ASSERT_EQ(ref.savedBy.size(), 2u);
}

const char* nameOf(FaultPoint p)
{
    return p == FaultPoint::RequestTaken ? "request taken" : "picture written, not published";
}

} // namespace

// The child's side: the journey, stopped at its fault point, in the folders it is given.
TEST_F(JourneyFault, ChildJourney)
{
    const char* plan = std::getenv(CHILD_VARIABLE);
    if (!plan) GTEST_SKIP() << "the child of the journey's fault test; it runs only as that";
    std::istringstream in(plan);
    std::string root, point, nth, signal;
    std::getline(in, root);
    std::getline(in, point);
    std::getline(in, nth);
    std::getline(in, signal);
    childFault = Fault{FaultPoint(std::stoi(point)), std::stoi(nth), std::stoi(signal)};

    Driver driver;
    using Io::VirtualFolders;
    VirtualFolders::Mount("/Media/Images", root + "/pictures");
    VirtualFolders::Mount("/Storagecard/Media/Images", root + "/card");
    VirtualFolders::SetStateDir(root + "/state");
    App::Application::Settings().registryFile = root + "/state/registry.sqlite";
    Base::SetFaultPointHandler(stopAtPoint);
    JourneyHooks hooks;
    hooks.before = [](int j) { KilledChild::Mark(markerBefore(j)); };
    hooks.started = [](int j) { KilledChild::Mark(markerStarted(j)); };
    if (runJourney(driver, KIND, hooks)) KilledChild::Mark(MARKER_FINISHED);
}

TEST_F(JourneyFault, EndedAtEveryRequestAndEverySaveItRestartsOnItsLastFinishedEdit)
{
    FinishedEdits ref;
    runReference(ref);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(referencePoints.empty());

    // Every point gets a kill and each of the three termination signals.
    std::vector<Fault> faults;
    int nth[2] = {0, 0};
    for (const auto& [point, step] : referencePoints) {
        const int n = ++nth[int(point)];
        for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP})
            faults.push_back({point, n, signal});
    }
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(nameOf(f.point)) + " #" + std::to_string(f.nth) + ", " +
                     strsignal(f.signal));
        resetSettings();
        Driver driver;
        const std::string root = rootOf(driver);
        const std::string photo = driver.PicturesDir() + "/" + PHOTO;
        std::ofstream(photo, std::ios::binary) << ref.original;
        const ino_t original = inodeOf(photo);
        std::string markers;
        {
            KilledChild::Child child(CHILD_FILTER, CHILD_VARIABLE, childPlan(root, f),
                                     root + "/child.log", root + "/tmp");
            ASSERT_TRUE(child.Started());
            ASSERT_TRUE(child.WaitFor(MARKER_HELD, 60000))
                << "never at the point; got " << child.Markers() << "\n"
                << child.Log();
            if (f.signal == SIGKILL) {
                child.Kill();
                ASSERT_TRUE(child.Killed()) << child.Log();
            } else {
                child.Signal(f.signal);
                child.Release();
                ASSERT_TRUE(child.WaitForExit(60000)) << child.Log();
                ASSERT_EQ(child.ExitCode(), 0) << "ended in order\n" << child.Log();
            }
            markers = child.Markers();
        }
        EXPECT_EQ(inodeOf(photo), original) << "the original was replaced";
        // The step it was in: the edit stored is the one before that step or the one after.
        const int reached = stepReachedBy(markers, journeyStepCount());
        const std::vector<std::string> allowed =
            reached == journeyStepCount()
                ? std::vector<std::string>{ref.states.back()}
                : std::vector<std::string>{ref.states[std::size_t(std::max(reached - 1, 0))],
                                           ref.states[std::size_t(reached)]};
        SCOPED_TRACE("the child's markers: " + markers);
        expectRestartOffersAFinishedEdit(driver, ref, allowed, reached);
    }
}

namespace {

// Out of room on the disk, as a soft file size limit: every write past it fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mBefore);
        rlimit limit = mBefore;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &mBefore); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mBefore{};
};

} // namespace

// The limit cuts the registry's journal and the picture off in the middle. The program does not
// end on the signal such a write raises: the write fails and the program goes on.
TEST_F(JourneyFault, OutOfRoomTheRegistryKeepsTheLastEditAndASaveSaysSoAndLeavesNoFile)
{
    Driver driver;
    const std::string photo = driver.PicturesDir() + "/" + PHOTO;
    writeDetailedPicture(photo, 643, 481);
    const std::string original = readAll(photo);
    LuStdSettings record;
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const std::string stored = describeStored(driver);
        ASSERT_EQ(stored, describe(LuStdForm::mStaticStdSettings));
        {
            const FileSizeLimit full(1000);
            const std::string before = describe(LuStdForm::mStaticStdSettings);
            chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", "IDS_STD_BLURGAUSS"});
            waitForNewRecord(driver, before);
        }
        EXPECT_EQ(describeStored(driver), stored) << "the last edit the registry took";
        // With room again the next step stores the whole edit.
        const std::string blurred = describe(LuStdForm::mStaticStdSettings);
        chooseFromEditorMenu(driver, {"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE90"});
        waitForNewRecord(driver, blurred);
        EXPECT_EQ(describeStored(driver), describe(LuStdForm::mStaticStdSettings));

        {
            const FileSizeLimit full(4096);
            chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
            expectError(driver, "Could not save image!");
        }
        EXPECT_EQ(filesIn(driver.PicturesDir()).size(), 1u) << "nothing beside the original";
        untilAtRest(driver);
        expectToolPixels(driver, "/Media/Images/photo.jpg", LuStdForm::mStaticStdSettings);
        chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
        untilSaved(driver);
        record = LuStdForm::mStaticStdSettings;
    });
    for (const fs::directory_entry& e : fs::directory_iterator(driver.StateDir()))
        EXPECT_EQ(e.path().filename().string().find(".damaged"), std::string::npos) << e.path();
    EXPECT_EQ(readAll(photo), original);
    const std::unique_ptr<Graphics::Bitmap> saved(LuFunctions::getBmpFrom(
        "/Media/Images/photo (1).jpg", Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(saved, nullptr);
    const std::unique_ptr<Graphics::Bitmap> tool = cliSavedPicture(driver, photo, record);
    ASSERT_NE(tool, nullptr);
    expectSamePicture(*tool, *saved);
}
