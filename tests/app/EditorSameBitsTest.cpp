// The picture on the screen is always what a rebuild from the stored edit gives, bit for bit:
// after live operations on turned, mirrored and negated pictures, after Undo and the same step
// again, after a restart that resumes the edit, and as verbelo-cli makes it. Rebuilds that
// cannot be made keep the record, or forget it when its file is no longer a picture.
#include "StoredEditSteps.h"

#include "imaging/Bitmaps.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

using namespace Osp;
using Base::String;
using Graphics::Bitmap;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

// The path by which the program names the picture. The tests write the same file as photo.jpg in
// driver.PicturesDir(), and compare records and tool output under this path.
const std::string PHOTO = "/Media/Images/photo.jpg";
constexpr auto ARGB8888 = Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
constexpr auto RGB565 = Graphics::BITMAP_PIXEL_FORMAT_RGB565;
// Larger than the screen both ways, so that 100 % shows a part that can be panned.
constexpr int WIDTH = 720, HEIGHT = 560;

// The steps down to Negative sit in the reversible menu and change the record's orientation or its
// negative flag. Those from Blur on add one entry each to mNonReversible, and that count is what
// the tests assert.
enum class Step
{
    FlipH,
    FlipV,
    TurnLeft,
    TurnRight,
    Negative,
    Blur,
    Sharpen,
    Edges,
    ScaleVisible, // from the whole picture on the screen
    CropVisible,  // at 100 %, panned off the centre
    CropMarked,   // the frame's top left corner dragged in
};

// Gives the submenu and then the item in it, in the order they are chosen. The switch has no
// default, so a compiler can warn when a new Step has no case here.
std::vector<const char*> menuOf(Step step)
{
    switch (step) {
    case Step::FlipH:
        return {"IDS_STD_REVERSIBLE", "IDS_STD_FLIPH"};
    case Step::FlipV:
        return {"IDS_STD_REVERSIBLE", "IDS_STD_FLIPV"};
    case Step::TurnLeft:
        return {"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE90"};
    // The angles in the resource names count anticlockwise: a turn to the right is therefore 270
    // and a turn to the left 90.
    case Step::TurnRight:
        return {"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE270"};
    case Step::Negative:
        return {"IDS_STD_REVERSIBLE", "IDS_STD_TONEGATIVE"};
    case Step::Blur:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_BLURGAUSS"};
    case Step::Sharpen:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_USM"};
    case Step::Edges:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_EDGEDET"};
    case Step::ScaleVisible:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_SCALEVISIBLE"};
    case Step::CropVisible:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_CROPVISIBLE"};
    case Step::CropMarked:
        return {"IDS_STD_NONREVERSIBLE", "IDS_STD_MARKCROP"};
    }
    // Reached only with a value that is none of the enumerators; without it such a call would run
    // off the end of the function.
    return {};
}

// Undo takes back the newest entry of mNonReversible. Orientation and negative are not entries
// there, so they outlast it.
const std::vector<const char*> UNDO = {"IDS_STD_NONREVERSIBLE", "IDS_STD_UNDO"};

// One step as a person takes it on the unadjusted picture. A crop must keep exactly the area it
// was given, and a scale of the whole picture makes it as wide as the screen in its own shape:
// neither of them may depend on how the picture is turned or mirrored.
void apply(Driver& driver, Step step)
{
    // Taken before the menu is touched: waitForNewRecord needs the old record's text to tell that
    // the step has arrived.
    const std::string before = describe(LuStdForm::mStaticStdSettings);
    // A copy, because the step replaces the displayed picture, and a crop is checked afterwards
    // against the pixels that were there before it.
    const std::unique_ptr<Bitmap> shown(LuFunctions::getCopy(*editor()->getDisplayBmp()));
    ASSERT_NE(shown, nullptr);
    const int w = shown->GetWidth(), h = shown->GetHeight();
    // The area a crop must keep, in coordinates of the picture as displayed, turns and mirrors
    // included. It stays empty for the other steps, which skips the comparison at the end.
    std::optional<Rectangle> kept;
    switch (step) {
    case Step::CropVisible: {
        tapOneHundredPercentButton(driver);
        const Rectangle centred = drawnView();
        driver.PressMoveRelease(onPicture(), onPicture(30, 20));
        driver.Settle();
        kept = drawnView();
        // A rectangle in the exact centre maps onto itself when the picture is mirrored, so a crop
        // that mixed up left and right would go unnoticed. Off the centre it takes different
        // pixels.
        ASSERT_NE(*kept, centred) << "panned";
        // Touching the far edges is allowed: x + width may equal w. Beyond them there would be no
        // pixels in the copy to compare the crop with.
        ASSERT_TRUE(kept->x >= 0 && kept->y >= 0 && kept->x + kept->width <= w &&
                    kept->y + kept->height <= h)
            << "the view lies on the picture";
        chooseFromEditorMenu(driver, menuOf(step));
        answerQuestion(driver, "IDS_STD_CROPVISIBLE", "IDS_STD_CROP");
        break;
    }
    case Step::CropMarked: {
        chooseFromEditorMenu(driver, menuOf(step));
        ASSERT_TRUE(editor()->isCropMode());
        // The crop area exists in two coordinate systems. The drag needs the frame on the screen,
        // while the area to be kept is read in picture coordinates, here before the drag and again
        // after it.
        const Rectangle start = editor()->getCropRect();
        const Rectangle frame = editor()->getCropScreenRect();
        const Point corner(frame.x, frame.y);
        driver.PressMoveRelease(corner, Point(corner.x + 25, corner.y + 20));
        driver.Settle();
        // Read before the softkey and the question finish the crop, while the frame is still there
        // to ask.
        kept = editor()->getCropRect();
        ASSERT_TRUE(kept->x > start.x && kept->y > start.y) << "the top left corner moved in";
        driver.Softkey(0);
        driver.Settle();
        answerQuestion(driver, "IDS_STD_MARKCROP", "IDS_STD_CROP");
        break;
    }
    case Step::ScaleVisible:
        // The step scales what is visible, so this precondition makes the result the whole picture
        // and lets the size check below use the full w and h.
        ASSERT_EQ(drawnView().width, w) << "the whole picture across the screen";
        chooseFromEditorMenu(driver, menuOf(step));
        answerQuestion(driver, "IDS_STD_SCALE", "IDS_STD_SCALE");
        break;
    default:
        chooseFromEditorMenu(driver, menuOf(step));
    }
    waitForNewRecord(driver, before);
    // A fatal assertion inside a helper returns from that helper alone. Without this check the
    // code would go on to compare a picture that the step may never have made.
    if (testing::Test::HasFatalFailure()) return;
    const Bitmap& now = *editor()->getDisplayBmp();
    if (kept) {
        // The expected crop is cut straight from the earlier copy, independently of how the
        // program maps the area back to the stored file.
        Bitmap area;
        ASSERT_EQ(area.Construct(*shown, *kept), Base::E_SUCCESS);
        expectSamePicture(area, now);
    }
    if (step == Step::ScaleVisible) {
        EXPECT_EQ(now.GetWidth(), editor()->GetWidth());
        // The height follows from the picture's own shape: 720 x 560 turned left is 560 x 720, so
        // the expected height is 720 / 560 of the screen width. The tolerance of one pixel leaves
        // room for rounding, and the cast keeps the division from being done in integers.
        EXPECT_NEAR(now.GetHeight(), double(h) * editor()->GetWidth() / w, 1.0);
    }
}

// The program started again on the same state folder and registry, as a new process: the
// editor was the last form and, without a picture, asks whether to resume; the edit resumes.
void restartAndResume(Driver& driver, const std::function<void()>& script)
{
    // Clears the settings held in memory, which outlive a run inside one test process. What
    // resumes afterwards has to come from the state folder.
    resetSettings();
    EXPECT_EQ(driver.Run(Verbelo::CreateInstance,
                         [&] {
                             ASSERT_TRUE(driver.WaitUntil(
                                 [&] { return editorShown(driver) || browserShown(driver); }));
                             driver.Settle();
                             if (browserShown(driver)) openEmptyEditor(driver);
                             resumeAsked(driver);
                             if (testing::Test::HasFatalFailure()) return;
                             script();
                         }),
              Base::E_SUCCESS);
}

// One row of the parameterised test. The last step has to be non-reversible because the test
// undoes it and then applies it once more; the earlier ones only set up the orientation and the
// negative.
struct Sequence
{
    const char* name;
    std::vector<Step> steps; // the last one is non-reversible
    Graphics::BitmapPixelFormat format;
    int state; // the orientation they end in
    bool negative;
    bool realPhoto = false;
};

// GoogleTest finds this function by its name and parameter type, and then prints the row's name in
// messages instead of its bytes.
void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << s.name;
}

using enum Step;
// The states are sums: FlipH is 1, FlipV 2, TurnRight 4 and TurnLeft 8. Both mirrors give 3, which
// is the half turn, and FlipH then TurnRight gives 5. TurnLeft then FlipV is 9, not 10, because it
// equals FlipH then TurnLeft; each orientation has one number.
const Sequence SEQUENCES[] = {
    {"EdgesAfterTurningRight", {TurnRight, Edges}, ARGB8888, 4, false},
    {"ARealPhotoTurnedRightThenEdges", {TurnRight, Edges}, ARGB8888, 4, false, true},
    {"BlurOfANegative", {Negative, Blur}, ARGB8888, 0, true},
    {"ScaleOfAMirroredPicture", {FlipH, ScaleVisible}, ARGB8888, 1, false},
    {"ScaleOfATurnedPicture", {TurnLeft, ScaleVisible}, ARGB8888, 8, false},
    {"SharpenAfterTurningLeftAndFlippingVertically", {TurnLeft, FlipV, Sharpen}, RGB565, 9, false},
    // A crop in each of the eight orientations, by both ways of cropping.
    {"CropAsLoaded", {CropVisible}, ARGB8888, 0, false},
    {"CropMirrored", {FlipH, CropMarked}, ARGB8888, 1, false},
    {"CropUpsideDown", {FlipV, CropVisible}, ARGB8888, 2, false},
    {"CropMirroredBothWays", {FlipH, FlipV, CropMarked}, RGB565, 3, false},
    {"CropTurnedRight", {TurnRight, CropVisible}, ARGB8888, 4, false},
    {"CropMirroredTurnedRightAndNegative",
     {FlipH, TurnRight, Negative, CropMarked},
     ARGB8888,
     5,
     true},
    {"CropTurnedLeft", {TurnLeft, CropVisible}, ARGB8888, 8, false},
    {"CropMirroredAndTurnedLeft", {FlipH, TurnLeft, CropMarked}, RGB565, 9, false},
};

class EditorSameBits : public ProgramTest, public testing::WithParamInterface<Sequence>
{};

using EditorSameBitsRebuild = ProgramTest;

} // namespace

// The first run makes the edit live and keeps a copy of its picture and record; each later way of
// making the picture is compared with these. Within that run the tool, Undo and the repeated step
// are tried, then a second run resumes from the stored state.
TEST_P(EditorSameBits, TheLivePictureIsTheRebuildAfterUndoAfterARestartAndInTheTool)
{
    const Sequence& seq = GetParam();
    if (seq.realPhoto) REQUIRE_TESTDATA();
    Driver driver;
    if (seq.realPhoto)
        fs::copy_file(TestData::Path("photos/BytheWater-2560x1600.jpg"),
                      driver.PicturesDir() + "/photo.jpg");
    else
        writeDetailedPicture(driver.PicturesDir() + "/photo.jpg", WIDTH, HEIGHT);
    // Declared outside the script because both are needed after the first run has ended, when the
    // displayed bitmap of that run can no longer be used.
    std::unique_ptr<Bitmap> live;
    LuStdSettings record;
    runFromBrowser(driver, [&] {
        // Chosen before the picture is opened, so that it is loaded in this format and the record
        // names it.
        if (seq.format == RGB565) chooseHighResolution(driver);
        openPicture(driver);
        for (const Step step : seq.steps) {
            apply(driver, step);
            if (HasFatalFailure()) return;
        }
        record = LuStdForm::mStaticStdSettings;
        EXPECT_EQ(record.mPixelFormat, seq.format);
        EXPECT_EQ(record.mFlipRotate, seq.state);
        EXPECT_EQ(record.mNegative, seq.negative);
        // Exactly one entry, so the Undo below leads back to a picture with reversible changes
        // alone.
        ASSERT_EQ(record.mNonReversible.GetCount(), 1);
        live.reset(LuFunctions::getCopy(*editor()->getDisplayBmp()));
        ASSERT_NE(live, nullptr);
        expectToolPixels(driver, PHOTO, record);

        // Undo rebuilds without the step; the step again gives the same record and picture.
        const std::string beforeUndo = describe(record);
        chooseFromEditorMenu(driver, UNDO);
        waitForNewRecord(driver, beforeUndo);
        const LuStdSettings undone = withoutNewest(record);
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(undone));
        expectToolPixels(driver, PHOTO, undone);
        // The drags in apply() have fixed lengths, so a repeated crop must mark the same rectangle
        // again. A different view after Undo would show up as a different record.
        apply(driver, seq.steps.back());
        if (HasFatalFailure()) return;
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(record));
        expectSamePicture(*live, *editor()->getDisplayBmp());
    });
    ASSERT_NE(live, nullptr);
    // Read after the program has ended: this is what the next start will find.
    EXPECT_EQ(describeStored(driver), describe(record));

    restartAndResume(driver, [&] {
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }, 30000));
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(record));
        expectSamePicture(*live, *editor()->getDisplayBmp());
    });
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Sequences, EditorSameBits, testing::ValuesIn(SEQUENCES),
                         [](const testing::TestParamInfo<Sequence>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The stored edit, in memory and in the registry file, at the first event the main loop
// delivers while the editor is busy: the worker's answer is such an event, so this is before
// the rebuild has finished.
class StoredWhileBusy : public QObject
{
public:
    // A filter on the application object sees events before their receivers do. The application
    // must already exist, so the watcher is created inside a running script, and the driver must
    // outlive it.
    explicit StoredWhileBusy(const Driver& driver) : mDriver(driver)
    {
        qApp->installEventFilter(this);
    }
    ~StoredWhileBusy() override { qApp->removeEventFilter(this); }

    // Both are filled at the same event or both stay empty, so a check of one covers the other.
    std::optional<std::string> inMemory, inFile;

private:
    bool eventFilter(QObject*, QEvent*) override
    {
        // The first busy event is the one kept, so later ones cannot overwrite it. The editor may
        // not exist at all, hence the null test before isBusy().
        if (inMemory || !editor() || !editor()->isBusy()) return false;
        inMemory = describe(LuStdForm::mStaticStdSettings);
        inFile = describeStored(mDriver);
        // False lets the event go on to its receiver; the watcher must not change what it
        // observes.
        return false;
    }

    const Driver& mDriver;
};

} // namespace

// Two entries are undone one by one, newest first, with a watcher on each rebuild. A third Undo
// then finds nothing to remove and must leave everything alone.
TEST_F(EditorSameBitsRebuild, UndoOnATurnedNegativeStoresTheRecordItRebuildsBeforeItHasFinished)
{
    Driver driver;
    writeDetailedPicture(driver.PicturesDir() + "/photo.jpg", WIDTH, HEIGHT);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Step step : {Negative, TurnLeft, CropVisible, Blur}) {
            apply(driver, step);
            if (HasFatalFailure()) return;
        }
        const LuStdSettings full = LuStdForm::mStaticStdSettings;
        ASSERT_EQ(full.mNonReversible.GetCount(), 2);
        const Rectangle whole = drawnView();
        // Zooming makes the view differ from the one the editor chose itself, so it can be seen
        // whether Undo keeps it.
        wheel(driver, 3);
        const Rectangle zoomed = drawnView();
        ASSERT_NE(zoomed, whole);

        // The turned picture is HEIGHT wide; without the crop it shows whole again.
        const Rectangle turnedHome = editor()->getHomeViewRect(Dimension(HEIGHT, WIDTH));
        struct Row
        {
            const char* removes;
            LuStdSettings rebuilt;
            Rectangle view;
        };
        // The rows build on each other and must stay in this order. Removing the blur leaves the
        // picture's size alone, so the zoomed view stays; removing the crop changes the size, so
        // the view goes back to home.
        const Row rows[] = {
            {"the blur", withoutNewest(full), zoomed},
            {"the crop", withoutNewest(withoutNewest(full)), turnedHome},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.removes);
            const std::string before = describe(LuStdForm::mStaticStdSettings);
            std::optional<std::string> inMemory, inFile;
            {
                // The inner block ends the watching before the checks, so the snapshots are copied
                // out first.
                StoredWhileBusy watch(driver);
                chooseFromEditorMenu(driver, UNDO);
                waitForNewRecord(driver, before);
                inMemory = watch.inMemory;
                inFile = watch.inFile;
            }
            // If no event came while the editor was busy, both values are empty and must not be
            // dereferenced below.
            ASSERT_TRUE(inMemory.has_value()) << "the rebuild was seen running";
            EXPECT_EQ(*inMemory, describe(row.rebuilt));
            EXPECT_EQ(*inFile, describe(row.rebuilt));
            EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(row.rebuilt));
            EXPECT_EQ(drawnView(), row.view);
            expectToolPixels(driver, PHOTO, row.rebuilt);
        }
        ASSERT_TRUE(LuStdForm::mStaticStdSettings.mNegative) << "the negative stays";

        // Nothing left to undo: a note, and the picture, the record and the view stay.
        const Bitmap* shown = editor()->getDisplayBmp();
        const std::unique_ptr<Bitmap> pixels(LuFunctions::getCopy(*shown));
        const std::string record = describe(LuStdForm::mStaticStdSettings);
        const Rectangle view = drawnView();
        chooseFromEditorMenu(driver, UNDO);
        EXPECT_FALSE(editor()->isBusy());
        expectNote(driver, "IDS_STD_NOUNDONEED");
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        ASSERT_TRUE(editorAtRest());
        expectSamePicture(*pixels, *editor()->getDisplayBmp());
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), record);
        EXPECT_EQ(describeStored(driver), record);
        EXPECT_EQ(drawnView(), view);
    });
}

// The first run stores a good edit, the file is replaced between the runs, and the second run
// tries to rebuild from it. The record must survive in memory, in the registry and past the end of
// the program.
TEST_F(EditorSameBitsRebuild, ARebuildThatFailsKeepsTheWholeRecord)
{
    Driver driver;
    writeDetailedPicture(driver.PicturesDir() + "/photo.jpg", WIDTH, HEIGHT);
    LuStdSettings record;
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Step step : {Negative, FlipH, TurnRight, Blur, CropMarked}) {
            apply(driver, step);
            if (HasFatalFailure()) return;
        }
        record = LuStdForm::mStaticStdSettings;
    });
    // FlipH is 1 and TurnRight 4. The two entries are the blur and the crop, so a record cut short
    // by the failure would differ.
    ASSERT_EQ(record.mFlipRotate, 5);
    ASSERT_TRUE(record.mNegative);
    ASSERT_EQ(record.mNonReversible.GetCount(), 2);
    // The file changes behind the program's back: its header still reads well.
    writeUndecodableJpeg(driver.PicturesDir() + "/photo.jpg", WIDTH, HEIGHT);

    restartAndResume(driver, [&] {
        expectError(driver, "Unknown processing error!");
        expectNoPicture(*editor());
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(record));
        EXPECT_EQ(describeStored(driver), describe(record));
        EXPECT_TRUE(LuStdForm::mStaticShowOverlayControls) << "the user's setting stays";
    });
    EXPECT_EQ(describeStored(driver), describe(record)) << "still there for the next start";
}

// The record is put in memory by hand and the file under its name is written to no longer fit it.
// Unlike a failed decode, this ends with an empty record, in memory and in the registry.
TEST_F(EditorSameBitsRebuild, AResumedFileThatIsNoLongerASupportedPictureIsForgotten)
{
    struct Row
    {
        const char* name;
        int width, height;
        const char* format;
    };
    // The PNG has the right size but keeps the name photo.jpg, so the content must decide and not
    // the extension. The small JPEG has the right format and is refused all the same.
    const Row rows[] = {
        {"a PNG", WIDTH, HEIGHT, "PNG"},
        {"a JPEG of 4 x 4", 4, 4, "JPG"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetSettings();
        LuStdSettings stored = recordOf(PHOTO, ARGB8888);
        stored.mNegative = true;
        stored.mFlipRotate = LuStdSettings::LuRotateFlip(5);
        // Entries are rectangles even when they are no crop: a filter carries its code as both
        // width and height.
        stored.mNonReversible.Enqueue(Rectangle(0, 0, LuFunctions::NR_BLUR, LuFunctions::NR_BLUR));
        LuStdForm::mStaticStdSettings = stored;
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", row.width, row.height, row.format);
        runFromBrowser(driver, [&] {
            openEmptyEditor(driver);
            resumeAsked(driver);
            if (HasFatalFailure()) return;
            // The note is read, not waited out.
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
            EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_INFO"));
            EXPECT_EQ(editorPopupText(), resText("IDS_FILE_UNSUPPORTED_IMG"));
            expectNoPicture(*editor());
            EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(LuStdSettings()));
        });
        EXPECT_EQ(describeStored(driver), describe(LuStdSettings()));
    }
}

// Each row's log is written into the registry as text, past the editor's own checks, before the
// program starts. Except where the edit resumes, the test goes on to open the picture afresh.
TEST_F(EditorSameBitsRebuild, AStoredEntryThePictureCannotTakeFailsAndTheEditorStaysUsable)
{
    enum class Outcome
    {
        Resumes,
        FailsOnResume,  // the record is kept for another try
        DroppedAtStart, // the editor could not have made it: nothing to resume
    };
    // Entries as the registry holds them, for a picture of 61 x 43.
    struct Row
    {
        const char* name;
        const char* log;
        Outcome outcome;
    };
    // For 61 x 43 the first crop ends at 10 + 60 = 70, past 61. The second ends at 10 + 25 = 35,
    // which the file has but the picture scaled to 30 x 20 has not. The last one ends at 11 + 50 =
    // 61 and 3 + 40 = 43, exactly on the edges. A width and height of -1 mark a scale, with its
    // target size in the first two numbers.
    const Row rows[] = {
        {"a crop reaching past the right edge", "10,10,60,30;", Outcome::FailsOnResume},
        {"a crop inside the file but not inside the scaled picture", "30,20,-1,-1;10,10,25,8;",
         Outcome::FailsOnResume},
        {"a scale past the pixel limit", "4000,4000,-1,-1;", Outcome::FailsOnResume},
        {"a scale to 9000 x 9000", "9000,9000,-1,-1;", Outcome::DroppedAtStart},
        {"a crop to the far edges", "11,3,50,40;", Outcome::Resumes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetSettings();
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
        LuStdSettings stored = recordOf(PHOTO, ARGB8888);
        LuFunctions::nonReversibleFromText(String(row.log), stored.mNonReversible);
        {
            // The block closes the registry before the program opens the same file.
            App::AppRegistry reg;
            ASSERT_EQ(reg.Construct(driver.StateDir() + "/registry.sqlite"), Base::E_SUCCESS);
            ASSERT_TRUE(LuFunctions::settingsWrite(recordOf(PHOTO, ARGB8888), reg));
            // Set after settingsWrite, so that the row's text is what stands under this key,
            // whatever the plain record put there.
            ASSERT_EQ(reg.Set(LuFunctions::STR_APPREGSTDSETTINGSIRREVERS, String(row.log)),
                      Base::E_SUCCESS);
            ASSERT_EQ(reg.Save(), Base::E_SUCCESS);
        }
        const bool kept = row.outcome != Outcome::DroppedAtStart;
        runFromBrowser(driver, [&] {
            // Checked before the editor is opened: the decision to keep or drop the log has
            // already been made at the start.
            EXPECT_EQ(describe(LuStdForm::mStaticStdSettings),
                      describe(kept ? stored : LuStdSettings()));
            openEmptyEditor(driver);
            if (kept) resumeAsked(driver);
            if (HasFatalFailure()) return;
            switch (row.outcome) {
            case Outcome::Resumes:
                ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
                EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 50);
                expectToolPixels(driver, PHOTO, stored);
                return;
            case Outcome::FailsOnResume:
                expectError(driver, "Unknown processing error!");
                EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(stored));
                break;
            case Outcome::DroppedAtStart:
                // Pending events are worked off first, as a question that was still on its way
                // would otherwise be missed.
                driver.Settle();
                EXPECT_FALSE(editorPopupShown()) << "no question";
                break;
            }
            expectNoPicture(*editor());

            // Load still leads to the browser, and a picture from there opens as a new edit.
            driver.Softkey(0);
            driver.Settle();
            ASSERT_TRUE(browserShown(driver));
            ASSERT_EQ(fileForm()->GetTitleText(), "/") << "where the browser was left";
            tapItem(driver, 0);
            ASSERT_EQ(fileForm()->GetTitleText(), "/Media/Images");
            tapItem(driver, 0);
            // A record that was kept makes the editor ask before loading over it. After a dropped
            // one there is nothing to lose and no question comes.
            if (kept) answerQuestion(driver, "IDS_STD_LOADRESUME", "IDS_STD_LOAD");
            if (HasFatalFailure()) return;
            ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
            // The full width of 61 shows that no entry of the old log was applied to the new edit.
            EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 61);
            EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(recordOf(PHOTO, ARGB8888)));
        });
    }
}
