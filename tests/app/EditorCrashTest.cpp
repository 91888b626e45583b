// The editor killed at any moment keeps what it had: the test program runs a person's editing
// journey (open, turn, blur, zoom and crop what shows, negative, save, brighten, save again)
// in a child process of its own and kills it with SIGKILL at chosen moments: inside a worker
// request, inside a save, inside a registry transaction. After each kill the program starts
// again on the same folders and offers the last finished edit, which rebuilds to exactly the
// tool's picture; no settings file is set aside as damaged, the original picture is untouched
// and the picture folder holds only complete saved pictures.
#include "RestartChecks.h"

#include "platform/app/Application.h"
#include "platform/io/VirtualFolders.h"
#include "support/KilledChild.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Osp;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

using EditorCrash = ProgramTest;

// Set in the child: its folders and its trap, as written by childPlan.
constexpr const char* CHILD_VARIABLE = "VERBELO_EDITOR_CRASH_CHILD";
constexpr const char* CHILD_FILTER = "EditorCrash.ChildJourney";

constexpr const char* REGISTRY = "registry.sqlite";
constexpr const char* CONTENT = "content.sqlite";
constexpr int AT_COMMIT = 0;

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The driver's folders are pictures, card and state in one root.
std::string rootOf(const Driver& driver)
{
    return fs::path(driver.PicturesDir()).parent_path().string();
}

// One step of the journey: what a person does, then the wait until its requests are answered
// and the edit is stored.
struct Step
{
    const char* name;
    std::function<void(Driver&)> act;
    std::function<void(Driver&)> finish;
};

std::function<void(Driver&)> menu(std::vector<const char*> rows)
{
    return [rows](Driver& driver) { chooseFromEditorMenu(driver, rows); };
}

// Step 0 is the start of the program; it has no action of its own.
const std::vector<Step>& steps()
{
    static const std::vector<Step> all = {
        {"start", nullptr, nullptr},
        {"open",
         [](Driver& driver) {
             tapItem(driver, 0);
             ASSERT_EQ(fileForm()->GetTitleText().ToUtf8(), "/Media/Images");
             tapItem(driver, 0);
         },
         untilAtRest},
        {"turn left", menu({"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE90"}), untilAtRest},
        {"blur", menu({"IDS_STD_NONREVERSIBLE", "IDS_STD_BLURGAUSS"}), untilAtRest},
        {"crop what shows after zooming",
         [](Driver& driver) {
             wheel(driver, 3);
             chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", "IDS_STD_CROPVISIBLE"});
             ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
             ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_CROP")));
         },
         untilAtRest},
        {"negative", menu({"IDS_STD_REVERSIBLE", "IDS_STD_TONEGATIVE"}), untilAtRest},
        {"save", menu({"IDS_STD_FILE", "IDS_STD_SAVE"}), untilSaved},
        {"brighten", [](Driver& driver) { tapControl(driver, "IDC_BUTTON3"); }, untilAtRest},
        {"save again", menu({"IDS_STD_FILE", "IDS_STD_SAVE"}), untilSaved},
    };
    return all;
}

int stepCount()
{
    return int(steps().size());
}

// What the journey tells on its way: a step about to begin, its request handed to the worker
// (or already answered), the step finished with its edit stored.
struct Hooks
{
    std::function<void(int)> before = [](int) {};
    std::function<void(int)> started = [](int) {};
    std::function<void(int)> done = [](int) {};
};

void journey(Driver& driver, const Hooks& hooks)
{
    hooks.before(0);
    runFromBrowser(driver, [&] {
        hooks.done(0);
        for (int j = 1; j < stepCount(); ++j) {
            SCOPED_TRACE(steps()[std::size_t(j)].name);
            hooks.before(j);
            steps()[std::size_t(j)].act(driver);
            if (testing::Test::HasFatalFailure()) return;
            hooks.started(j);
            steps()[std::size_t(j)].finish(driver);
            if (testing::Test::HasFatalFailure()) return;
            hooks.done(j);
        }
    });
}

void runReference(FinishedEdits& ref)
{
    resetSettings();
    Driver driver;
    const std::string photo = driver.PicturesDir() + "/photo.jpg";
    // Large enough that the worker's requests and the saves take a while.
    writePicture(photo, 1200, 900);
    ref.original = readAll(photo);
    ref.states.assign(std::size_t(stepCount()), "");
    Hooks hooks;
    hooks.done = [&](int j) {
        ref.states[std::size_t(j)] = describe(LuStdForm::mStaticStdSettings);
        for (const std::string& name : visibleNames(driver.PicturesDir()))
            if (name != "photo.jpg" && !ref.savedBy.contains(name)) ref.savedBy[name] = j;
    };
    journey(driver, hooks);
    ASSERT_FALSE(testing::Test::HasFailure()) << "the journey itself";
    for (const auto& [name, step] : ref.savedBy) {
        const std::string path = driver.PicturesDir() + "/" + name;
        const std::unique_ptr<Graphics::Bitmap> decoded(
            LuFunctions::getBmpFrom(Base::String(("/Media/Images/" + name).c_str()),
                                    Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_NE(decoded, nullptr) << name << " decodes";
        ref.saved[name] = readAll(path);
    }
    ASSERT_EQ(ref.savedBy,
              (std::map<std::string, int>{{"photo (1).jpg", 6}, {"photo (2).jpg", 8}}));
    EXPECT_EQ(readAll(photo), ref.original);
}

// In the child, a trap freezes the thread that makes the chosen row change (or commit) of the
// chosen database, counted from the start of the chosen step, and asks to be killed there.
struct Trap
{
    int step = -1;
    std::string database;
    int row = AT_COMMIT;
};

Trap childTrap;
std::atomic<bool> trapArmed{false};
std::atomic<int> rowsLeft{0};

void onRowChange(void*, int, const char*, const char*, sqlite3_int64)
{
    if (trapArmed && childTrap.row > 0 && rowsLeft.fetch_sub(1) == 1)
        KilledChild::AwaitKill(MARKER_HELD);
}

int onCommit(void*)
{
    if (trapArmed && childTrap.row == AT_COMMIT) KilledChild::AwaitKill(MARKER_HELD);
    return 0;
}

// Every connection the program opens passes here.
int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (file && std::string_view(file).ends_with("/" + childTrap.database)) {
        sqlite3_update_hook(db, onRowChange, nullptr);
        sqlite3_commit_hook(db, onCommit, nullptr);
    }
    return SQLITE_OK;
}

std::string childPlan(const std::string& root, const Trap& t)
{
    return root + "\n" + std::to_string(t.step) + "\n" + t.database + "\n" + std::to_string(t.row);
}

// When a kill is aimed: the step, what the parent waits for in it, and how long after that.
enum class When
{
    Before,  // the step's marker, before the person acts
    Started, // the person's action done: its request is with the worker, or answered already
    Trapped, // the child frozen at its trap
    Never,   // no kill: the journey ends in order
};

struct Kill
{
    const char* moment;
    int step;
    When when;
    int delayMs = 0;
    const char* database = nullptr; // of a trap
    int row = AT_COMMIT;
};

} // namespace

// The child's side: the journey with its markers and its trap, in the folders it is given.
TEST_F(EditorCrash, ChildJourney)
{
    const char* plan = std::getenv(CHILD_VARIABLE);
    if (!plan) GTEST_SKIP() << "the killed child of the crash test; it runs only as that";
    std::istringstream in(plan);
    std::string root, step, row;
    std::getline(in, root);
    std::getline(in, step);
    std::getline(in, childTrap.database);
    std::getline(in, row);
    childTrap.step = std::stoi(step);
    childTrap.row = std::stoi(row);
    if (!childTrap.database.empty()) sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen));

    Driver driver;
    using Io::VirtualFolders;
    VirtualFolders::Mount("/Media/Images", root + "/pictures");
    VirtualFolders::Mount("/Storagecard/Media/Images", root + "/card");
    VirtualFolders::SetStateDir(root + "/state");
    App::Application::Settings().registryFile = root + "/state/" + REGISTRY;

    Hooks hooks;
    hooks.before = [](int j) {
        KilledChild::Mark(markerBefore(j));
        if (j == childTrap.step) {
            rowsLeft = childTrap.row;
            trapArmed = true;
        }
    };
    hooks.started = [](int j) { KilledChild::Mark(markerStarted(j)); };
    journey(driver, hooks);
    KilledChild::Mark(MARKER_FINISHED);
}

TEST_F(EditorCrash, AKilledEditorRestartsOnItsLastFinishedEditAndLeavesNoPartialFile)
{
    FinishedEdits ref;
    runReference(ref);
    if (HasFatalFailure()) return;

    // Steps: 0 start, 1 open, 2 turn left, 3 blur, 4 crop, 5 negative, 6 save, 7 brighten,
    // 8 save again. A kill before a step lands among the person's gestures and the form
    // switch; one after the action, with a delay, inside the worker's request, the save or the
    // registry write that follows, wherever the machine's speed puts it; a trap lands exactly
    // at its point: the first row, a later row or the commit of a transaction.
    const Kill kills[] = {
        {"in the first start's registry write, before anything is stored", 0, When::Trapped, 0,
         REGISTRY, 3},
        {"as the browser hands the picture to the editor", 1, When::Before, 0},
        {"in the registry write of the newly opened picture's edit", 1, When::Trapped, 0, REGISTRY,
         10},
        {"while the worker turns the picture", 2, When::Started, 0},
        {"at the commit of the turned edit", 2, When::Trapped, 0, REGISTRY, AT_COMMIT},
        {"while the worker blurs", 3, When::Started, 0},
        {"late in the blur or in its registry write", 3, When::Started, 8},
        {"while zooming and asking to crop", 4, When::Before, 0},
        // The transaction has begun replacing the rows: the old edit is gone inside it.
        {"after the first row change of the cropped edit's transaction", 4, When::Trapped, 0,
         REGISTRY, 1},
        {"while the negative is made", 5, When::Started, 2},
        {"while the save encodes", 6, When::Started, 0},
        {"later in the save", 6, When::Started, 10},
        // The picture is published before it is entered in the content database.
        {"while the saved picture is entered in the content database", 6, When::Trapped, 0, CONTENT,
         1},
        {"while the brighter picture is computed", 7, When::Started, 0},
        {"late in the brightened edit's registry write", 7, When::Trapped, 0, REGISTRY, 20},
        {"early in the second save", 8, When::Started, 4},
        {"late in the second save", 8, When::Started, 20},
        {"while the second saved picture is entered", 8, When::Trapped, 0, CONTENT, 1},
        {"not killed: the journey ends in order", 8, When::Never},
    };
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.moment);
        resetSettings();
        Driver driver;
        const std::string root = rootOf(driver);
        writeBytes(driver.PicturesDir() + "/photo.jpg", ref.original);
        Trap t;
        if (k.when == When::Trapped) t = Trap{k.step, k.database, k.row};
        std::string markers;
        {
            KilledChild::Child child(CHILD_FILTER, CHILD_VARIABLE, childPlan(root, t),
                                     root + "/child.log", root + "/tmp");
            ASSERT_TRUE(child.Started());
            if (k.when == When::Never) {
                ASSERT_TRUE(child.WaitForExit(60000));
                ASSERT_EQ(child.ExitCode(), 0) << child.Log();
            } else {
                const char marker = k.when == When::Before    ? markerBefore(k.step)
                                    : k.when == When::Started ? markerStarted(k.step)
                                                              : MARKER_HELD;
                ASSERT_TRUE(child.WaitFor(marker, 60000))
                    << "no marker " << marker << "; got " << child.Markers() << "\n"
                    << child.Log();
                std::this_thread::sleep_for(std::chrono::milliseconds(k.delayMs));
                child.Kill();
                // A late kill may find the journey ended: that is a finished edit too.
                ASSERT_TRUE(child.Killed() || child.ExitCode() == 0) << child.Log();
            }
            markers = child.Markers();
        }
        // The step it was in: the edit stored is the one before that step or the one after.
        const int reached = stepReachedBy(markers, stepCount());
        const std::vector<std::string> allowed =
            reached == stepCount()
                ? std::vector<std::string>{ref.states.back()}
                : std::vector<std::string>{ref.states[std::size_t(std::max(reached - 1, 0))],
                                           ref.states[std::size_t(reached)]};
        SCOPED_TRACE("the child's markers: " + markers);
        expectRestartOffersAFinishedEdit(driver, ref, allowed, reached);
    }
}
