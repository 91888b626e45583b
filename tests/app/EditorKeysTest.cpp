// The desktop's keys on the real program: each key is heard as the soft key or menu item it
// stands for and is ignored when those are, the arrows and Plus / Minus move the editor's view
// and the browser's focus, and Space shows the picture without its adjustments while held.
#include "EditorSteps.h"

#include "platform/app/AppRegistry.h"
#include "platform/ui/controls/OptionMenu.h"
#include "widgets/LuSlider.h"

#include <QDir>

#include <algorithm>

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

using EditorKeys = ProgramTest;

// Writes down every action id that reaches the lists it is added to.
struct Recorder : Ui::IActionEventListener
{
    void OnActionPerformed(const Ui::Control&, int actionId) override { heard.push_back(actionId); }
    std::vector<int> heard;
};

// Listens to the soft keys and the option key of `form` while it lives.
class Listening
{
public:
    // Registers with both soft keys and the option key, so the recorder hears the id whichever of
    // them carries it. Form and recorder are held by reference and have to outlive the object.
    Listening(Ui::Controls::Form& form, Recorder& recorder) : mForm(form), mRecorder(recorder)
    {
        mForm.AddSoftkeyActionListener(Ui::Controls::SOFTKEY_0, recorder);
        mForm.AddSoftkeyActionListener(Ui::Controls::SOFTKEY_1, recorder);
        mForm.AddOptionkeyActionListener(recorder);
    }
    // Mirrors the constructor, because the form lives on after the recorder, a local of the row
    // loop, is gone.
    ~Listening()
    {
        mForm.RemoveSoftkeyActionListener(Ui::Controls::SOFTKEY_0, mRecorder);
        mForm.RemoveSoftkeyActionListener(Ui::Controls::SOFTKEY_1, mRecorder);
        mForm.RemoveOptionkeyActionListener(mRecorder);
    }

private:
    Ui::Controls::Form& mForm;
    Recorder& mRecorder;
};

// Counts the JPEG files directly in the picture folder, the test's own picture included, so
// callers compare two counts.
int savedPictures(const Driver& driver)
{
    return int(QDir(QString::fromStdString(driver.PicturesDir()))
                   .entryList({"*.jpg"}, QDir::Files)
                   .size());
}

// The row's form at rest: the worker done, a question cancelled, a message confirmed, a note
// left to close; the editor with its picture, or the browser in the picture folder.
void backToRest(Driver& driver, bool inEditor)
{
    // A missing editor counts as idle. The wait comes first because work still running may open
    // the popup that is closed below.
    ASSERT_TRUE(driver.WaitUntil([] { return !editor() || !editor()->isBusy(); }, 30000));
    driver.Settle();
    // Cancel is tried first because OK on a question would carry it out. A message has no Cancel,
    // so that tap returns false and OK closes it. A note is left to the wait that follows.
    if (editorPopupShown() && !tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_CANCEL")))
        tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_OK"));
    ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }, 6000));
    // In the browser soft key 1 leads back to the editor; in the editor soft key 0 opens the
    // browser. Each is pressed when the other form is wanted.
    if (inEditor && browserShown(driver)) driver.Softkey(1);
    if (!inEditor && editorShown(driver)) driver.Softkey(0);
    driver.Settle();
    // After Backspace the browser stands at the top, where item 0 is the picture folder.
    if (!inEditor && fileForm()->GetTitleText() != "/Media/Images") tapItem(driver, 0);
    ASSERT_EQ(inEditor ? editorShown(driver) : browserShown(driver), true);
}

// The colour of a one-colour picture, by its middle pixel.
QColor colourOf(const Graphics::Bitmap& bitmap)
{
    auto& b = const_cast<Graphics::Bitmap&>(bitmap);
    Graphics::BufferInfo info;
    EXPECT_EQ(b.Lock(info), Base::E_SUCCESS);
    // The pitch is the length of a row in bytes, so the row is found in bytes and the column in
    // pixels. For 300 x 200 that is row 100, column 150.
    const auto* row = static_cast<const std::uint8_t*>(info.pPixels) + info.height / 2 * info.pitch;
    QColor c;
    if (info.bitsPerPixel == 32) {
        c = QColor::fromRgb(reinterpret_cast<const QRgb*>(row)[info.width / 2]);
    } else {
        // RGB565 keeps 5 red, 6 green and 5 blue bits. Shifting them up leaves the low bits zero,
        // so white, 0xFFFF, reads as 248, 252, 248.
        const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(row)[info.width / 2];
        c = QColor((p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
    }
    b.Unlock();
    return c;
}

// Reads the drawn screen, whereas colourOf reads a bitmap, so a change made just for the drawing
// shows up here.
QRgb shownAtPicture(const Driver& driver)
{
    return screen(driver).pixel(onPicture().x, onPicture().y);
}

} // namespace

// Each row runs twice, once by key and once by hand, and both runs must report exactly the row's
// one id. Afterwards the editor's keys are pressed while it is held back in two ways, and
// Backspace while the browser is locked.
TEST_F(EditorKeys, EachKeyIsHeardAsItsSoftKeyOrMenuItemAndIgnoredWhileBusyOrSwitching)
{
    struct Row
    {
        const char* keys;
        bool inEditor;
        int id;
        int softkey;                   // the soft key that carries the id, or -1
        std::vector<const char*> menu; // else the menu's rows to it
    };
    const Row rows[] = {
        {"1",
         true,
         LuStdForm::ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT,
         -1,
         {"IDS_VIEW", "IDS_STD_ZOOM100"}},
        {"Delete",
         true,
         LuStdForm::ID_OPTIONMENU_FILE_UNLOAD,
         -1,
         {"IDS_STD_FILE", "IDS_STD_DISCARD"}},
        {"Ctrl+Z",
         true,
         LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_UNDO,
         -1,
         {"IDS_STD_NONREVERSIBLE", "IDS_STD_UNDO"}},
        {"Ctrl+S", true, LuStdForm::ID_OPTIONMENU_FILE_SAVE, -1, {"IDS_STD_FILE", "IDS_STD_SAVE"}},
        {"Ctrl+O", true, LuStdForm::ID_SOFTKEY_LOAD, 0, {}},
        {"Backspace", false, LuFileForm::ID_SOFTKEY_BACK, 0, {}},
    };
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 300, 200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.keys);
            Recorder byKey, byHand;
            backToRest(driver, row.inEditor);
            {
                // The block ends the listening right after the key, before backToRest presses soft
                // keys and popup buttons of its own.
                Listening l(*driver.GetCurrentForm(), byKey);
                driver.Key(row.keys);
            }
            EXPECT_EQ(byKey.heard, std::vector<int>{row.id});
            // The key has really acted, for instance saved a file or switched to the browser, so
            // the row starts from rest again before the same is done by hand.
            backToRest(driver, row.inEditor);
            if (row.softkey >= 0) {
                Listening l(*driver.GetCurrentForm(), byHand);
                driver.Softkey(row.softkey);
            } else {
                // The recorder is added to the opened menu, after the option key was pressed, so
                // its list holds the chosen row's id and not one from the option key.
                driver.OptionKey();
                Ui::Controls::OptionMenu* menu = driver.OpenMenu();
                ASSERT_NE(menu, nullptr);
                menu->AddActionEventListener(byHand);
                std::vector<Base::String> captions;
                for (const char* key : row.menu) captions.push_back(LuFunctions::getResStr(key));
                EXPECT_TRUE(driver.ChooseMenuItem(captions));
                driver.Settle();
                menu->RemoveActionEventListener(byHand);
            }
            EXPECT_EQ(byHand.heard, std::vector<int>{row.id});
        }

        // Busy or switching, no key does anything: no question, no note, no saved file, no
        // other view or form.
        const auto pressAllUnchanged = [&](const char* why) {
            SCOPED_TRACE(why);
            // Ctrl+S has already saved files in the rows above, so the count at this moment is the
            // base.
            const int saved = savedPictures(driver);
            const Rectangle view = drawnView();
            for (const Row& row : rows) {
                if (!row.inEditor) continue;
                driver.Key(row.keys);
                driver.Settle();
                EXPECT_TRUE(editorShown(driver)) << row.keys;
                EXPECT_FALSE(editorPopupShown()) << row.keys;
            }
            EXPECT_EQ(savedPictures(driver), saved);
            EXPECT_EQ(drawnView(), view);
        };
        backToRest(driver, true);
        // The whole picture, which the key "1" would change to 100 %.
        driver.DoublePress(onPicture());
        // The view's width is in picture pixels and equals the editor's width at 100 %. Were it
        // equal already, the key "1" would change nothing and the check would prove nothing.
        ASSERT_NE(drawnView().width, editor()->GetWidth());
        // Busy is set by hand with no work sent, so it lasts until the test clears it.
        editor()->toggleProgress(true);
        pressAllUnchanged("busy");
        editor()->toggleProgress(false);
        // Busy is off again here, so the switch lock has to stop the keys alone.
        editor()->setSwitchLock(true);
        pressAllUnchanged("switching");
        editor()->setSwitchLock(false);

        backToRest(driver, false);
        fileForm()->setSwitchLock(true);
        driver.Key("Backspace");
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images");
        fileForm()->setSwitchLock(false);
    });
}

TEST_F(EditorKeys, ArrowsPanPlusAndMinusZoomAndTheBrowsersFocusOpensWithEnter)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/a.jpg", 61, 43);
    writePicture(driver.PicturesDir() + "/b.jpg", 800, 600, "JPG", 2);
    runFromBrowser(driver, [&] {
        // Down focuses the first item, the phone's pictures; Right then the second picture.
        driver.Key("Down");
        // Return here and Enter below are two keys, and both have to open the focused item.
        driver.Key("Return");
        ASSERT_EQ(fileForm()->GetTitleText(), "/Media/Images");
        driver.Key("Down");
        driver.Key("Right");
        driver.Key("Enter");
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        EXPECT_EQ(editor()->getFilterSettings().mLoadPath, "/Media/Images/b.jpg");

        // Portrait comes first because the device starts that way and is turned once. After the
        // turn the editor has to be ready again before its view is measured.
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(landscape ? "landscape" : "portrait");
            if (landscape) {
                driver.TurnDevice();
                ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
            }
            const Rectangle home = drawnView();
            for (int i = 0; i < 12; ++i) driver.Key("+");
            const Rectangle zoomed = drawnView();
            // Zooming in shrinks the view, which is measured in picture pixels: from a home view
            // 800 wide it must end below 400. That leaves the arrows room to move it.
            EXPECT_LT(zoomed.width, home.width / 2);
            // The view goes the arrow's way.
            const struct
            {
                const char* keys;
                int dx, dy;
            } arrows[] = {{"Right", 1, 0}, {"Left", -1, 0}, {"Down", 0, 1}, {"Up", 0, -1}};
            for (const auto& a : arrows) {
                const Rectangle before = drawnView();
                driver.Key(a.keys);
                const Rectangle after = drawnView();
                // Both directions of both axes are compared, so an arrow must move its own axis
                // the right way and leave the other alone. For Right, x grows and y stays equal.
                EXPECT_EQ(after.x > before.x, a.dx > 0) << a.keys;
                EXPECT_EQ(after.x < before.x, a.dx < 0) << a.keys;
                EXPECT_EQ(after.y > before.y, a.dy > 0) << a.keys;
                EXPECT_EQ(after.y < before.y, a.dy < 0) << a.keys;
            }
            driver.Key("-");
            EXPECT_GT(drawnView().width, zoomed.width);
            // In landscape a button lies at the screen's centre; the keys never pressed it.
            const LuFunctions::LuFilterSettings& s = editor()->getFilterSettings();
            EXPECT_FALSE(s.mAuto);
            EXPECT_FALSE(s.mWhiteBalance);
        }

        driver.Key("Ctrl+O");
        ASSERT_TRUE(browserShown(driver));
        // Backspace goes from /Media/Images straight to "/", with no stop at /Media.
        driver.Key("Backspace");
        EXPECT_EQ(fileForm()->GetTitleText(), "/");
    });
}

TEST_F(EditorKeys, SpaceOrTheMiddleButtonShowsTheUnadjustedPictureAndStoresNothing)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/solid.jpg", 300, 200, QColor(90, 110, 130));
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Rectangle s = editor()->getSlider()->GetBounds();
        // The drag goes 50 pixels to the right along the slider's middle, which moves the
        // brightness off neutral.
        driver.PressMoveRelease(Point(135, s.y + s.height / 2), Point(185, s.y + s.height / 2));
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        driver.Settle();
        const QColor original = colourOf(*editor()->getOrgBmp());
        const QColor adjusted = colourOf(*editor()->getDisplayBmp());
        // If both looked alike, the checks below could not tell which one is drawn.
        ASSERT_FALSE(isColour(adjusted.rgb(), original)) << "the brightness shows";
        ASSERT_TRUE(isColour(shownAtPicture(driver), adjusted));

        const LuFunctions::LuStdSettings stored = LuStdForm::mStaticStdSettings;
        int storedBrightness = -1;
        App::AppRegistry* reg = App::Application::GetInstance()->GetAppRegistry();
        ASSERT_EQ(reg->Get(LuFunctions::STR_APPREGSTDSETTINGSBRIGHTNESS, storedBrightness),
                  Base::E_SUCCESS);
        const Rectangle view = drawnView();
        const Graphics::Bitmap* shown = editor()->getDisplayBmp();

        const std::function<void(bool)> holds[] = {
            [&](bool down) { down ? driver.KeyDown("Space") : driver.KeyUp("Space"); },
            [&](bool down) { driver.MiddleButton(onPicture(), down); },
        };
        for (const auto& hold : holds) {
            hold(true);
            EXPECT_TRUE(isColour(shownAtPicture(driver), original))
                << QColor(shownAtPicture(driver)).name().toStdString();
            EXPECT_EQ(drawnView(), view);
            EXPECT_FALSE(editor()->isBusy()) << "nothing is recomputed";
            // A busy draw shows the kept screen, which is the edit's.
            editor()->toggleProgress(true);
            driver.Settle();
            EXPECT_TRUE(isColour(shownAtPicture(driver), adjusted));
            editor()->toggleProgress(false);
            driver.Settle();
            // The hold outlasts the busy time: with Space or the button still down, the unadjusted
            // picture returns.
            EXPECT_TRUE(isColour(shownAtPicture(driver), original));
            hold(false);
            EXPECT_TRUE(isColour(shownAtPicture(driver), adjusted));
        }
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        EXPECT_EQ(editor()->getFilterSettings().mBrightness, stored.mBrightness);
        EXPECT_TRUE(LuStdForm::mStaticStdSettings == stored);
        int after = -1;
        ASSERT_EQ(reg->Get(LuFunctions::STR_APPREGSTDSETTINGSBRIGHTNESS, after), Base::E_SUCCESS);
        EXPECT_EQ(after, storedBrightness);
    });
}
