// The editor as a person uses it: a picture opened from the browser, adjusted with the buttons
// until every picture equals what verbelo-cli makes of the same edit, the soft keys and the
// menu, a stored edit resumed or discarded, Undo, and the pictures and situations that fail.
#include "EditorSteps.h"

#include "app/LuFormNames.h"
#include "forms/LuWebForm.h"
#include "pipeline/LuFilterProcessor.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/controls/OptionMenu.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "widgets/LuSlider.h"

#include <filesystem>

using namespace Osp;
using Base::String;
using Graphics::Bitmap;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

using Editor = ProgramTest;

// The path as the program knows it. The tests write the file under driver.PicturesDir(), a folder
// on the test machine, and the editor reports it under this name.
const std::string PHOTO = "/Media/Images/photo.jpg";

} // namespace

// Opens a picture without any edit and checks what the load alone sets up: both bitmaps, the load
// state, the visible controls, the slider, and the path in the filter settings as well as in the
// stored edit.
TEST_F(Editor, APictureOpenedInTheBrowserShowsWithItsControlsAndTheSliderAtNeutral)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        // Checked before the picture is opened, so that the true further down can only come from
        // the load.
        EXPECT_FALSE(verbelo().getImgLoadState());
        openPicture(driver);
        const LuStdForm& e = *editor();
        ASSERT_TRUE(editorAtRest());
        EXPECT_EQ(e.getDisplayBmp()->GetWidth(), 61);
        EXPECT_EQ(e.getDisplayBmp()->GetHeight(), 43);
        // The shown bitmap and the original must be two objects even when nothing has been
        // adjusted. If they were one, an adjustment written into the shown picture would also
        // change the original.
        EXPECT_NE(e.getDisplayBmp(), e.getOrgBmp());
        EXPECT_TRUE(verbelo().getImgLoadState());
        EXPECT_FALSE(e.GetControl("IDC_LABEL1")->GetShowState());
        for (const char* name : {"IDC_BUTTON1", "IDC_BUTTON2", "IDC_BUTTON3", "IDC_BUTTON4",
                                 "IDC_BUTTON5", "IDC_BUTTON6", "IDC_BUTTON7"}) {
            EXPECT_TRUE(e.GetControl(name)->GetShowState()) << name;
            EXPECT_TRUE(e.GetControl(name)->IsEnabled()) << name;
        }
        EXPECT_TRUE(e.getSlider()->GetShowState());
        EXPECT_EQ(e.getSlider()->getVal(), 100) << "brightness, at neutral";
        EXPECT_EQ(e.getFilterSettings().mLoadPath, PHOTO.c_str());
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mPath, PHOTO.c_str()) << "the stored edit";
    });
}

// Taps through a table of buttons and compares three things after each tap: the editor's values,
// the slider, and the pixels that toolResult() makes from a record with the same values. The whole
// table runs once per pixel format.
TEST_F(Editor, EveryAdjustmentButtonGivesThePictureTheToolMakesOfTheSameEdit)
{
    // Each tap changes one value, or (the cycle button) only which value the slider serves.
    struct Step
    {
        const char* button;
        const char* does;
        // The values expected after the tap. They add up from row to row, so a row that is moved
        // or removed changes what the later rows must expect.
        int brightness, gamma, contrast, saturation;
        bool autoLevels, whiteBalance;
        // The position of the value the slider serves at that moment. The first tap on IDC_BUTTON1
        // changes none of the four values, yet the slider goes from 101 (brightness) to 50
        // (gamma).
        int slider;
    };
    // The cycle button goes from brightness to gamma, contrast, saturation and back to brightness.
    // Neutral is 50 for gamma and 100 for the other three. Returning to brightness must show 101,
    // the value left there by the first row, and not the neutral 100.
    const Step steps[] = {
        {"IDC_BUTTON3", "brightness + 1", 101, 50, 100, 100, false, false, 101},
        {"IDC_BUTTON1", "to gamma", 101, 50, 100, 100, false, false, 50},
        {"IDC_BUTTON2", "gamma - 1", 101, 49, 100, 100, false, false, 49},
        {"IDC_BUTTON1", "to contrast", 101, 49, 100, 100, false, false, 100},
        {"IDC_BUTTON3", "contrast + 1", 101, 49, 101, 100, false, false, 101},
        {"IDC_BUTTON1", "to saturation", 101, 49, 101, 100, false, false, 100},
        {"IDC_BUTTON2", "saturation - 1", 101, 49, 101, 99, false, false, 99},
        {"IDC_BUTTON1", "back to brightness", 101, 49, 101, 99, false, false, 101},
        {"IDC_BUTTON4", "brightness to neutral", 100, 49, 101, 99, false, false, 100},
        {"IDC_BUTTON4", "again: nothing to do", 100, 49, 101, 99, false, false, 100},
        {"IDC_BUTTON6", "automatic levels on", 100, 49, 101, 99, true, false, 100},
        {"IDC_BUTTON7", "white balance on", 100, 49, 101, 99, true, true, 100},
        {"IDC_BUTTON6", "automatic levels off", 100, 49, 101, 99, false, true, 100},
    };
    struct Format
    {
        bool highColour;
        Graphics::BitmapPixelFormat format;
    };
    // A filter may round differently in 32 and in 16 bits, so agreement with the tool in one
    // format says nothing about the other.
    for (const Format f : {Format{true, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888},
                           Format{false, Graphics::BITMAP_PIXEL_FORMAT_RGB565}}) {
        SCOPED_TRACE(f.highColour ? "high colour" : "high resolution");
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
        runFromBrowser(driver, [&] {
            if (!f.highColour) chooseHighResolution(driver);
            openPicture(driver);
            ASSERT_EQ(editor()->getDisplayBmp()->GetPixelColorFormat(), f.format);
            // The record starts with nothing but the path and the pixel format. It is compared
            // once before the first tap, so a difference in loading shows up separately from a
            // difference in filtering.
            LuStdSettings record = recordOf(PHOTO, std::uint8_t(f.format));
            expectToolPixels(driver, PHOTO, record);
            for (const Step& s : steps) {
                SCOPED_TRACE(s.does);
                tapControl(driver, s.button);
                // The worker computes the new picture, so the values and pixels are read once the
                // editor is no longer busy. The second tap on IDC_BUTTON4 changes no value, and
                // this wait must end there as well.
                ASSERT_TRUE(driver.WaitUntil(editorAtRest));
                const LuFunctions::LuFilterSettings& values = editor()->getFilterSettings();
                EXPECT_EQ(values.mBrightness, s.brightness);
                EXPECT_EQ(values.mGamma, s.gamma);
                EXPECT_EQ(values.mContrast, s.contrast);
                EXPECT_EQ(values.mSaturation, s.saturation);
                EXPECT_EQ(values.mAuto, s.autoLevels);
                EXPECT_EQ(values.mWhiteBalance, s.whiteBalance);
                EXPECT_EQ(editor()->getSlider()->getVal(), s.slider);
                // The record takes its values from the table and not from the editor. If the
                // editor's own settings were copied here, a wrong setting would reach the tool too
                // and both pictures would still agree.
                record.mBrightness = s.brightness;
                record.mGamma = s.gamma;
                record.mContrast = s.contrast;
                record.mSaturation = s.saturation;
                record.mAuto = s.autoLevels;
                record.mWhiteBalance = s.whiteBalance;
                EXPECT_EQ(LuStdForm::mStaticStdSettings.mBrightness, s.brightness);
                expectToolPixels(driver, PHOTO, record);
            }
        });
    }
}

// Repeats the comparison with the tool on a large photo, where high colour has to scale the
// picture down while loading. The tool must arrive at the same size and the same pixels, because
// expectSamePicture() compares width, height and format first.
TEST_F(Editor, ARealPhotoOpensAtItsWorkingSizeAndAdjustsAsTheToolDoes)
{
    REQUIRE_TESTDATA();
    // High colour holds at most 2,457,600 pixels, so the 2560 x 1600 photo opens in a box of
    // about that many with its aspect ratio; high resolution opens it whole in 16 bits.
    struct Row
    {
        bool highColour;
        int width, height;
        Graphics::BitmapPixelFormat format;
    };
    // The whole photo has 2560 x 1600 = 4,096,000 pixels, too many for high colour. 1980 x 1238 =
    // 2,451,240 stays just below the limit, and 1980 / 1238 is about 1.6, like 2560 / 1600.
    const Row rows[] = {
        {true, 1980, 1238, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888},
        {false, 2560, 1600, Graphics::BITMAP_PIXEL_FORMAT_RGB565},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.highColour ? "high colour" : "high resolution");
        resetSettings();
        Driver driver;
        // Without options copy_file throws when the target exists and creates no folders. Each
        // round therefore relies on its new Driver for a pictures folder that exists and holds no
        // photo.jpg yet.
        fs::copy_file(TestData::Path("photos/BytheWater-2560x1600.jpg"),
                      driver.PicturesDir() + "/photo.jpg");
        runFromBrowser(driver, [&] {
            if (!row.highColour) chooseHighResolution(driver);
            openPicture(driver);
            const Bitmap& shown = *editor()->getDisplayBmp();
            EXPECT_EQ(shown.GetWidth(), row.width);
            EXPECT_EQ(shown.GetHeight(), row.height);
            EXPECT_EQ(shown.GetPixelColorFormat(), row.format);
            tapControl(driver, "IDC_BUTTON7"); // white balance
            // Up to 4,096,000 pixels are filtered here, so the wait gets the same long limit of
            // 30000 that toolResult() uses.
            ASSERT_TRUE(driver.WaitUntil(editorAtRest, 30000));
            LuStdSettings record = recordOf(PHOTO, std::uint8_t(row.format));
            record.mWhiteBalance = true;
            expectToolPixels(driver, PHOTO, record);
        });
    }
}

// Leaves the editor with the Load key and comes back without choosing anything. The picture and
// the load state must survive both switches, and the return must not raise the question about a
// stored edit.
TEST_F(Editor, LoadGoesBackToTheBrowserAndTheEditorKeepsItsPicture)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    // The list of requests is static and outlives a single run, so it is emptied before the
    // program starts. Otherwise back() could return an entry from an earlier test.
    RecordingVerbelo::requests.clear();
    runFromBrowser(
        driver,
        [&] {
            openPicture(driver);
            driver.Softkey(0);
            driver.Settle();
            EXPECT_TRUE(browserShown(driver));
            // A request is recorded as a list of strings. This one must have exactly two entries,
            // so a folder passed along as a third would fail the comparison.
            EXPECT_EQ(RecordingVerbelo::requests.back(),
                      (std::vector<std::string>{"IDF_LUSTDFORM", "fileForm"}))
                << "no folder: nothing was saved";
            EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images");
            ASSERT_NE(editor()->getDisplayBmp(), nullptr);
            EXPECT_TRUE(verbelo().getImgLoadState());
            // Back in the editor without a new picture, it shows the one it had.
            driver.Softkey(1);
            driver.Settle();
            EXPECT_TRUE(editorShown(driver));
            EXPECT_FALSE(editorPopupShown()) << "no question: the picture is there";
            EXPECT_TRUE(editorAtRest());
        },
        RecordingVerbelo::Create);
}

// Checks the text of the information popup line by line in both colour modes. For high colour the
// expected text ends in the mode's text plus " 61x43", the size of the file, while high resolution
// ends after the mode's text.
TEST_F(Editor, InformationTellsThePathTheSizeTheZoomAndTheColourMode)
{
    struct Row
    {
        bool highColour;
        const char* modeKey;
        const char* fileSize; // of a high-colour picture, which may be shown smaller
    };
    const Row rows[] = {
        {true, "IDS_STD_HICOL_INFO", " 61x43"},
        {false, "IDS_STD_HIRES_INFO", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modeKey);
        resetSettings();
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
        runFromBrowser(driver, [&] {
            if (!row.highColour) chooseHighResolution(driver);
            openPicture(driver);
            driver.Softkey(1);
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
            EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_INFO"));
            // A picture smaller than the screen shows at 100 %.
            EXPECT_EQ(editorPopupText(),
                      PHOTO + ",\n61x43,\n100%,\n" + resText(row.modeKey) + row.fileSize);
            // This popup has the same title as the notes that expectNote() reads, but it stays
            // open until OK is tapped, so it is closed by its button.
            confirmEditorMessage(driver);
        });
    }
}

// Starts picture commands in an editor that has no picture. Each must be answered with the same
// note and must not set the worker going.
TEST_F(Editor, EveryPictureCommandFirstAsksForAPicture)
{
    Driver driver;
    // One command of each kind: on the shown picture, on the working picture, a mode; each
    // note stays its three seconds, so the table is kept short.
    const std::vector<std::vector<const char*>> commands = {
        {"IDS_STD_FILE", "IDS_STD_SAVE"},
        {"IDS_STD_REVERSIBLE", "IDS_STD_TOGREY"},
        {"IDS_STD_NONREVERSIBLE", "IDS_STD_MARKCROP"},
        {}, // Info, the right soft key
    };
    runFromBrowser(driver, [&] {
        // This needs a stored edit without a path. With a path there, the editor's first draw
        // would ask whether to resume it, and that popup would stand in the way of the notes.
        openEmptyEditor(driver);
        for (const auto& command : commands) {
            SCOPED_TRACE(command.empty() ? "info" : command.back());
            if (command.empty())
                driver.Softkey(1);
            else
                chooseFromEditorMenu(driver, command);
            // The helper also waits until the note has closed, so the note seen in the next round
            // belongs to the next command.
            expectNote(driver, "IDS_STD_PLEASELOADIMG");
            EXPECT_FALSE(editor()->isBusy());
        }
    });
}

// Reads the captions of the open menu's rows and compares them in order, then checks how many
// sub-items each row has.
TEST_F(Editor, TheOptionMenuHoldsItsItemsAndTheirSubItemsInOrder)
{
    Driver driver;
    runFromBrowser(driver, [&] {
        openEmptyEditor(driver);
        driver.OptionKey();
        driver.Settle();
        const Ui::Controls::OptionMenu* menu = driver.OpenMenu();
        ASSERT_NE(menu, nullptr);
        const auto rows = [&] {
            std::vector<std::string> out;
            for (int i = 0; i < menu->GetShownRowCount(); ++i)
                out.push_back(menu->GetShownRowText(i).ToUtf8());
            return out;
        };
        // Without online addresses (the default) the online item is not there.
        EXPECT_EQ(rows(), (std::vector<std::string>{
                              resText("IDS_STD_FILE"), resText("IDS_STD_NONREVERSIBLE"),
                              resText("IDS_STD_REVERSIBLE"), resText("IDS_VIEW"),
                              resText("IDS_STD_ABOUT"), resText("IDS_STD_HINTS")}));
        // The counts follow the order of the captions above, for example 3 for IDS_STD_FILE and 9
        // for IDS_STD_NONREVERSIBLE. The last two have none: choosing the about or hints row acts
        // at once, without a second level. Adding a sub-item to the menu means changing its count
        // here.
        const int subItems[] = {3, 9, 7, 4, 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(menu->GetSubItemCount(i), subItems[i]) << i;
        driver.OptionKey(); // closes it
        driver.Settle();
    });
}

// Opens each help or information page from the menu, checks the address handed to the web form,
// and goes back. All rows run in one program, so the same editor is left and entered again six
// times.
TEST_F(Editor, HelpAndInformationPagesOpenInTheWebFormAndBackReturnsToThePicture)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    struct Row
    {
        // The captions to choose, one for each menu level. The about and hints pages need a single
        // choice, the help pages two.
        std::vector<const char*> menu;
        const char* page;
    };
    const Row rows[] = {
        {{"IDS_STD_FILE", "IDS_HELP"}, "IDS_STD_LINKHELPFILE"},
        {{"IDS_STD_NONREVERSIBLE", "IDS_HELP"}, "IDS_STD_LINKHELPNONR"},
        {{"IDS_STD_REVERSIBLE", "IDS_HELP"}, "IDS_STD_LINKHELPREVE"},
        {{"IDS_VIEW", "IDS_HELP"}, "IDS_STD_LINKHELPVIEW"},
        {{"IDS_STD_ABOUT"}, "IDS_STD_LINKABOUT"},
        {{"IDS_STD_HINTS"}, "IDS_STD_LINKHINTS"},
    };
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.page);
            chooseFromEditorMenu(driver, row.menu);
            ASSERT_TRUE(driver.WaitUntil([&] {
                return driver.GetCurrentForm() &&
                       driver.GetCurrentForm()->GetName() == LuFormNames::WEB_FORM;
            }));
            EXPECT_EQ(LuWebForm::mStaticURL, LuFunctions::getResStr(row.page));
            driver.Back();
            driver.Settle();
            ASSERT_TRUE(editorShown(driver));
            // Checked in each round, so a picture lost or a switch lock left set shows up at the
            // page that caused it.
            EXPECT_TRUE(editorAtRest());
            EXPECT_FALSE(editor()->getSwitchLock());
        }
    });
}

// Toggles the controls and the overlay from the menu and follows both static flags together with
// what is visible. The steps build on each other: the overlay flag is left false on purpose for
// the long press that follows.
TEST_F(Editor, TheViewMenuTogglesTheControlsAndTheOverlay)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        // One button stands for the row of buttons. The pointer can be kept through the test
        // because the editor is not left in between.
        const Ui::Control* inc = editor()->GetControl("IDC_BUTTON3");
        chooseFromEditorMenu(driver, {"IDS_VIEW", "IDS_STD_CONTROLS"});
        EXPECT_FALSE(LuStdForm::mStaticShowOverlayControls);
        EXPECT_FALSE(inc->GetShowState());
        EXPECT_FALSE(editor()->getSlider()->GetShowState());
        chooseFromEditorMenu(driver, {"IDS_VIEW", "IDS_STD_CONTROLS"});
        EXPECT_TRUE(LuStdForm::mStaticShowOverlayControls);
        EXPECT_TRUE(inc->GetShowState());
        chooseFromEditorMenu(driver, {"IDS_VIEW", "IDS_STD_OVERLAY"});
        EXPECT_FALSE(LuStdForm::mStaticShowOverlayInfos);
        EXPECT_TRUE(inc->GetShowState()) << "the overlay alone";
        // A long press hides everything; the overlay's toggle brings everything back.
        driver.LongPress(onPicture());
        driver.Settle();
        // Without this check the last expectation could pass although the long press had hidden
        // nothing.
        ASSERT_FALSE(inc->GetShowState());
        // The overlay flag is still false from the earlier choice, so this one turns it to true.
        // The controls' own flag was true all along, and the buttons must come back with the
        // overlay.
        chooseFromEditorMenu(driver, {"IDS_VIEW", "IDS_STD_OVERLAY"});
        EXPECT_TRUE(LuStdForm::mStaticShowOverlayInfos);
        EXPECT_TRUE(inc->GetShowState());
    });
}

// Puts an edit into the static settings before the program starts, opens the editor without a
// picture and answers the question that appears. Resuming must rebuild the picture from the
// record, while discarding, or a file that is gone, must leave an empty editor and an empty stored
// path.
TEST_F(Editor, AStoredEditIsResumedOrDiscardedWhenTheEditorOpensWithoutAPicture)
{
    struct Row
    {
        const char* name;
        bool fileThere;
        bool resume;
    };
    // The row with the missing file also chooses to resume, because the file is looked for only
    // when the resumed edit is loaded.
    const Row rows[] = {
        {"resumed", true, true},
        {"discarded", true, false},
        {"its file is gone", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetSettings();
        // Stored in high resolution while the program now opens high colour: the record's
        // own format counts. Mirrored, turned counter-clockwise, negative, cropped and blurred.
        LuStdSettings stored = recordOf(PHOTO, Graphics::BITMAP_PIXEL_FORMAT_RGB565);
        stored.mBrightness = 120;
        stored.mSaturation = 140;
        stored.mNegative = true;
        stored.mFlipRotate = LuStdSettings::LuRotateFlip(9);
        stored.mNonReversible.Enqueue(Graphics::Rectangle(5, 4, 40, 30));
        // The queue holds the operations oldest first: the crop as a real area, then the blur as
        // an entry of size -2 x -2, which marks the operation and is not an area.
        stored.mNonReversible.Enqueue(Graphics::Rectangle(0, 0, -2, -2));
        // This has to come after resetSettings(), which would wipe it, and before the editor
        // opens, since the editor's draw looks at it to decide whether to ask.
        LuStdForm::mStaticStdSettings = stored;
        Driver driver;
        if (row.fileThere) writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
        runFromBrowser(driver, [&] {
            openEmptyEditor(driver);
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown)) << "the draw asks";
            EXPECT_EQ(editorPopup().GetTitleText(),
                      LuFunctions::getResStr("IDS_STD_RESUMEDISCARD"));
            ASSERT_TRUE(tapEditorPopupButton(
                driver, LuFunctions::getResStr(row.resume ? "IDS_STD_RESUME" : "IDS_STD_DISCARD")));
            if (!row.fileThere) {
                // The message shortens the path to three dots and its last 13 characters:
                // "/Media/Images/photo.jpg" becomes "...ges/photo.jpg".
                expectError(driver, "\"...ges/photo.jpg\" " + resText("IDS_STD_NOTFOUNDEND"));
                EXPECT_TRUE(LuStdForm::mStaticStdSettings.mPath.IsEmpty()) << "forgotten";
                expectNoPicture(*editor());
                // This leaves only the lambda, so the program still ends in the normal way and the
                // loop goes on with the next row.
                return;
            }
            if (!row.resume) {
                ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }));
                EXPECT_TRUE(LuStdForm::mStaticStdSettings.mPath.IsEmpty()) << "forgotten";
                expectNoPicture(*editor());
                return;
            }
            ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
            const LuStdSettings& now = LuStdForm::mStaticStdSettings;
            EXPECT_EQ(now.mFlipRotate, 9);
            EXPECT_TRUE(now.mNegative);
            EXPECT_EQ(now.mNonReversible, stored.mNonReversible);
            EXPECT_EQ(editor()->getFilterSettings().mBrightness, 120);
            // The crop is 40 wide and 30 high. A quarter turn swaps the two, so the result is 30
            // wide.
            EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 30) << "cropped, then turned";
            EXPECT_TRUE(verbelo().getImgLoadState());
            // The tool works in the record's RGB565, and expectSamePicture() compares the formats
            // too. The check would therefore fail if the editor had resumed in the program's
            // current high colour.
            expectToolPixels(driver, PHOTO, stored);
        });
    }
}

// Resumes an edit with a crop and a blur, then chooses Undo three times. The first takes back the
// blur and keeps the view, the second takes back the crop and resets the view, and the third finds
// nothing left.
TEST_F(Editor, UndoTakesBackTheNewestOperationFirstAndKeepsTheViewForAFilter)
{
    LuStdSettings stored = recordOf(PHOTO, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    stored.mContrast = 130;
    stored.mNonReversible.Enqueue(Graphics::Rectangle(10, 10, 300, 200));
    stored.mNonReversible.Enqueue(Graphics::Rectangle(0, 0, -2, -2));
    LuStdForm::mStaticStdSettings = stored;
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 500, 400);
    const std::vector<const char*> undo = {"IDS_STD_NONREVERSIBLE", "IDS_STD_UNDO"};
    runFromBrowser(driver, [&] {
        openEmptyEditor(driver);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_RESUME")));
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        // Zooming first makes the view differ from the one the editor chooses by itself. Otherwise
        // a view that was reset by the first Undo would look the same as one that was kept.
        wheel(driver, 3); // zoomed in
        const Graphics::Rectangle zoomed = drawnView();

        LuStdSettings expected = stored;
        Graphics::Rectangle entry;
        // The newest entry is at the end of the queue. The expected list is therefore emptied and
        // filled again with the crop alone, which is what remains after one Undo.
        expected.mNonReversible.RemoveAll();
        expected.mNonReversible.Enqueue(Graphics::Rectangle(10, 10, 300, 200));
        chooseFromEditorMenu(driver, undo);
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mNonReversible, expected.mNonReversible);
        EXPECT_EQ(drawnView(), zoomed) << "the blur is gone, the size and the view stay";
        EXPECT_EQ(editor()->getFilterSettings().mContrast, 130) << "the adjustments stay";
        expectToolPixels(driver, PHOTO, expected);

        expected.mNonReversible.RemoveAll();
        chooseFromEditorMenu(driver, undo);
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 500);
        // The picture grows from the cropped 300 x 200 back to 500 x 400, so the old view no
        // longer fits it and the home view for the new size is expected.
        EXPECT_EQ(drawnView(), editor()->getHomeViewRect(Graphics::Dimension(500, 400)))
            << "the crop is gone: the whole picture";
        expectToolPixels(driver, PHOTO, expected);

        // The contrast of 130 is still set at this point. Undo covers the operations in the queue
        // and not the adjustments, so with an empty queue it has nothing to take back.
        chooseFromEditorMenu(driver, undo);
        expectNote(driver, "IDS_STD_NOUNDONEED");
        EXPECT_TRUE(editorAtRest());
    });
}

// Chooses a second picture while the first is open. Load must replace the picture and the stored
// path together, and Resume must leave both as they were.
TEST_F(Editor, ASecondPictureIsLoadedOrDroppedAsTheQuestionIsAnswered)
{
    struct Row
    {
        const char* answer;
        int width; // of the picture shown afterwards
    };
    for (const Row& row : {Row{"IDS_STD_LOAD", 70}, Row{"IDS_STD_RESUME", 61}}) {
        SCOPED_TRACE(row.answer);
        resetSettings();
        Driver driver;
        writePicture(driver.PicturesDir() + "/a.jpg", 61, 43);
        writePicture(driver.PicturesDir() + "/b.jpg", 70, 50, "JPG", 2);
        runFromBrowser(driver, [&] {
            openPicture(driver, 0);
            driver.Softkey(0);
            driver.Settle();
            // The browser is still in the pictures folder, so one tap opens the second picture. A
            // newly started browser needs a first tap to enter the folder.
            tapItem(driver, 1);
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
            EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_STD_LOADRESUME"));
            ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr(row.answer)));
            // After Resume the first picture has been ready all the time, so readiness alone would
            // not show that the answer was handled. The popup must be gone as well.
            ASSERT_TRUE(
                driver.WaitUntil([&] { return editorReady(driver) && !editorPopupShown(); }));
            EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), row.width);
            EXPECT_EQ(LuStdForm::mStaticStdSettings.mPath.ToUtf8(),
                      row.width == 70 ? "/Media/Images/b.jpg" : "/Media/Images/a.jpg");
        });
    }
}

TEST_F(Editor, OnlyTheLastOfTwoQuickSwitchesAsksAndItsAnswerDoesItsOwnAction)
{
    // Two switches reach the editor before it draws: the stored edit's question, then a
    // picture from the browser. Only the second is asked, and Load loads that picture.
    Driver driver;
    writePicture(driver.PicturesDir() + "/a.jpg", 61, 43);
    writePicture(driver.PicturesDir() + "/b.jpg", 70, 50, "JPG", 2);
    LuStdForm::mStaticStdSettings = recordOf("/Media/Images/a.jpg", 2);
    runFromBrowser(driver, [&] {
        openEmptyEditor(driver);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        // Answers the question raised by opening the editor, so that no popup is left when the two
        // switches are made. Discarding also clears the stored path, which is why the record is
        // set a second time below.
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_DISCARD")));
        ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }));
        LuStdForm::mStaticStdSettings = recordOf("/Media/Images/a.jpg", 2);
        // Both switches are made directly and with no Settle() between them. A pause here could
        // let the editor draw and ask the first question before the second switch arrives.
        editor()->switchOn(String());
        editor()->switchOn(String("/Media/Images/b.jpg"));
        editor()->RequestRedraw(true); // as the program does after a switch
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_STD_LOADRESUME"));
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_LOAD")));
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver) && !editorPopupShown(); }));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 70);
        // Gives a question that was still waiting the chance to appear. Without it the check below
        // could pass simply because it came too early.
        driver.Settle();
        EXPECT_FALSE(editorPopupShown()) << "the replaced question is not asked afterwards";
    });
}

// Cuts a valid JPEG in half. Unlike a picture that cannot be decoded, it must be shown at its full
// size, together with a message that names the damage.
TEST_F(Editor, APictureCutShortShowsWhatCouldBeReadAndSaysItIsDamaged)
{
    Driver driver;
    const std::string file = driver.PicturesDir() + "/photo.jpg";
    writePicture(file, 320, 240);
    // The second half of the scan data is gone: the decoder reads the rest as grey.
    fs::resize_file(file, fs::file_size(file) / 2);
    runFromBrowser(driver, [&] {
        tapItem(driver, 0);
        tapItem(driver, 0);
        // The picture and the message are both required, so the wait can't end while only one of
        // them has arrived.
        ASSERT_TRUE(driver.WaitUntil([&] { return editorAtRest() && editorPopupShown(); }));
        EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_INFO"));
        EXPECT_TRUE(editorPopupText().starts_with(resText("IDS_STD_DAMAGEDIMG")))
            << editorPopupText();
        // The text must be at least two characters longer than the fixed part. A single separator
        // after it would not count as a description of the damage.
        EXPECT_GT(editorPopupText().size(), resText("IDS_STD_DAMAGEDIMG").size() + 1)
            << "the damage is named";
        confirmEditorMessage(driver);
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 320) << "what could be read shows";
    });
}

// Opens a picture that passes the browser's check and then fails in the decoder. The editor must
// end up empty, and a good picture opened afterwards must load in the same editor.
TEST_F(Editor, APictureTheDecoderCannotReadFailsWithAMessageAndTheEditorStaysUsable)
{
    Driver driver;
    writeUndecodableJpeg(driver.PicturesDir() + "/broken.jpg", 64, 48);
    // The taps below go by position: broken.jpg is item 0 and good.jpg is item 1. Other file names
    // could change that order.
    writePicture(driver.PicturesDir() + "/good.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        tapItem(driver, 0);
        ASSERT_TRUE(waitForIcons(driver));
        tapItem(driver, 0); // broken: the browser's check passes it on
        ASSERT_TRUE(editorShown(driver)) << "the browser took the picture";
        expectError(driver, "Unknown processing error!");
        expectNoPicture(*editor());

        // The failed picture is the stored edit now, so the next one asks first.
        driver.Softkey(0);
        driver.Settle();
        tapItem(driver, 1);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_LOAD")));
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 61);
        // expectNoPicture() saw this state as false after the failure, so it must have been set
        // again by the second load.
        EXPECT_TRUE(verbelo().getImgLoadState());
    });
}

TEST_F(Editor, WithoutMemoryForThePictureTheEditorSaysSoAndHoldsNothing)
{
    // Restores the platform's limit however the test ends.
    struct Limit
    {
        // The limit is static and applies to the whole process, so a lowered one would also hit
        // the tests that run later. The destructor covers the case where a failed ASSERT leaves
        // the lambda before the limit is restored there.
        ~Limit() { Bitmap::SetByteLimit(Bitmap::DEFAULT_BYTE_LIMIT); }
    } limit;
    Driver driver;
    writePicture(driver.PicturesDir() + "/big.jpg", 1000, 800); // 3.2 MB as ARGB8888
    runFromBrowser(driver, [&] {
        tapItem(driver, 0);
        ASSERT_TRUE(waitForIcons(driver));
        // 1000 x 800 pixels of 4 bytes need 3,200,000 bytes, more than this limit. It is lowered
        // only after the browser has its icons, so that the shortage meets the editor's load and
        // not the browser's own bitmaps.
        Bitmap::SetByteLimit(2000000);
        tapItem(driver, 0);
        ASSERT_TRUE(editorShown(driver));
        expectError(driver, resText("IDS_STD_NOMEMFORLOAD"));
        expectNoPicture(*editor());
        Bitmap::SetByteLimit(Bitmap::DEFAULT_BYTE_LIMIT);
    });
}

// Stops the worker under a running editor and then tries an adjustment, a switch and a new
// picture. Each request is refused, and the values, the slider and the bitmap must still describe
// the picture on the screen.
TEST_F(Editor, ARequestTheWorkerRefusesLeavesTheEditorAsItWas)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/a.jpg", 61, 43);
    writePicture(driver.PicturesDir() + "/b.jpg", 70, 50, "JPG", 2);
    runFromBrowser(driver, [&] {
        openPicture(driver, 0);
        // Kept as a pointer, because comparing addresses later shows that the bitmap was never
        // replaced, not even by one that looks the same.
        const Bitmap* shown = editor()->getDisplayBmp();
        // A worker that has ended takes no requests any more.
        ASSERT_EQ(editor()->getFilterProcessor()->Stop(), Base::E_SUCCESS);

        tapControl(driver, "IDC_BUTTON3");
        EXPECT_FALSE(editor()->isBusy());
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        // The tap asked for 101. Since no picture with that value was made, the setting must be
        // back at 100, and the slider with it.
        EXPECT_EQ(editor()->getFilterSettings().mBrightness, 100) << "the record is what shows";
        EXPECT_EQ(editor()->getSlider()->getVal(), 100);
        EXPECT_TRUE(editor()->GetControl("IDC_BUTTON3")->IsEnabled());
        tapControl(driver, "IDC_BUTTON6");
        EXPECT_FALSE(editor()->getFilterSettings().mAuto);
        EXPECT_FALSE(editor()->isBusy());

        // A new picture cannot be started either: the one shown stays.
        driver.Softkey(0);
        driver.Settle();
        tapItem(driver, 1);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_LOAD")));
        expectError(driver, "Unknown processing error!");
        EXPECT_FALSE(editor()->isBusy());
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        // The path must go back together with the picture. If it named b.jpg, later edits would be
        // recorded for a file that is not the one shown.
        EXPECT_EQ(editor()->getFilterSettings().mLoadPath, "/Media/Images/a.jpg");
        EXPECT_TRUE(editor()->IsSoftkeyEnabled(Ui::Controls::SOFTKEY_0));
    });
}

// Gives the program a resource folder with one picture of the wrong size, so that building the
// editor fails. The browser must stay in front, with no editor left behind and its switch lock
// free.
TEST_F(Editor, AnEditorThatCannotBeBuiltIsNotShownAndTheBrowserStaysUsable)
{
    // The automatic-levels picture one pixel wider than its button.
    TempDir dir;
    const std::string res = dir.file("res");
    // The whole folder is copied and a single picture replaced in the copy. The rest of the
    // program still finds its resources, and the folder used by the other tests stays unchanged.
    fs::copy(VERBELO_RES_DIR, res, fs::copy_options::recursive);
    QImage wrong(41, 44, QImage::Format_ARGB32);
    wrong.fill(Qt::gray);
    ASSERT_TRUE(wrong.save(QString::fromStdString(res + "/WQauto.png"), "PNG"));
    Driver::Options options;
    options.resDir = res;
    Driver driver(options);
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        tapItem(driver, 0);
        tapItem(driver, 0);
        EXPECT_TRUE(browserShown(driver));
        // The form must not be kept half built: after the failed attempt no editor can be found.
        EXPECT_EQ(editor(), nullptr);
        EXPECT_FALSE(fileForm()->getSwitchLock());
        driver.Softkey(0); // up again: the browser still answers
        driver.Settle();
        EXPECT_EQ(fileForm()->GetTitleText(), "/");
    });
}
