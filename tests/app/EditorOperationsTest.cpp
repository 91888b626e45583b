// The editor's commands on the picture as a person gives them: scaling to the visible size or
// through the scale dialog with their checks and question, cropping to the visible area,
// saving beside the file under a new name, discarding, grey, flips, turns and negative, and
// the online links of the menu.
#include "EditorSteps.h"

#include "pipeline/LuFilterProcessor.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controls/OptionMenu.h"
#include "support/TempDir.h"
#include "support/TestBitmaps.h"
#include "support/driver/BrowserStandIn.h"
#include "widgets/LuSlider.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Osp;
using Base::String;
using Graphics::Bitmap;
using Graphics::Dimension;
using Graphics::Rectangle;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

using EditorOperations = ProgramTest;

// The path as the program sees it; the tests write the same file through driver.PicturesDir().
const std::string PHOTO = "/Media/Images/photo.jpg";
// Mark and ground differ by at least 130 in each channel, so the losses of JPEG do not turn one
// into the other.
const QColor MARK(250, 220, 30);
const QColor GROUND(40, 90, 200);

// The captions of the popup's buttons, in their order.
std::vector<std::string> popupButtons()
{
    // Goes through the popup's controls by index and takes the buttons alone, so the list is in
    // control order and a slider among them does not count.
    std::vector<std::string> out;
    const LuMultiPopup& popup = editorPopup();
    for (int i = 0; i < popup.GetControlCount(); ++i)
        if (const auto* b = dynamic_cast<const Ui::Controls::Button*>(popup.GetControl(i)))
            out.push_back(b->GetText().ToUtf8());
    return out;
}

// An OK/cancel question: its title, its text, and the OK button (a resource key) before Cancel.
void expectQuestion(Driver& driver, const char* titleKey, const std::string& text,
                    const char* okKey)
{
    // Waits for the popup, checks it and leaves it open, so the caller still has to answer it.
    ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
    EXPECT_EQ(editorPopup().getMode(), LuMultiPopup::OK_CANCEL);
    EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr(titleKey));
    EXPECT_EQ(editorPopupText(), text);
    EXPECT_EQ(popupButtons(), (std::vector<std::string>{resText(okKey), resText("IDS_CANCEL")}));
}

// Taps the question's button and waits until the editor has done what the answer asks.
void answer(Driver& driver, const char* buttonKey)
{
    // A missing button makes the tap return false and ends the helper. The wait needs both the
    // popup gone and the editor at rest, because OK may start work that goes on after the popup
    // closes.
    ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr(buttonKey)));
    ASSERT_TRUE(driver.WaitUntil([&] { return !editorPopupShown() && editorAtRest(); }));
    driver.Settle();
}

// With no picture this gives -1 x -1, which no real picture can equal, so a comparison fails
// instead of reading through a null pointer.
Dimension shownSize()
{
    const Bitmap* b = editor()->getDisplayBmp();
    return b ? Dimension(b->GetWidth(), b->GetHeight()) : Dimension(-1, -1);
}

// Empties a copy of the queue, since Dequeue takes entries out; the loop ends when it fails on the
// empty queue. A scale is stored as (width, height, -1, -1), a crop as (x, y, width, height).
std::vector<Rectangle> entries(const LuStdSettings& s)
{
    std::vector<Rectangle> out;
    auto queue = s.mNonReversible;
    Rectangle r;
    while (!Base::IsFailed(queue.Dequeue(r))) out.push_back(r);
    return out;
}

// Compares field by field, so that a failure names the field that differs. The queue goes through
// entries, which leaves both sides as they were.
void expectSameEdit(const LuStdSettings& expected, const LuStdSettings& actual)
{
    EXPECT_EQ(actual.mPath, expected.mPath);
    EXPECT_EQ(actual.mPixelFormat, expected.mPixelFormat);
    EXPECT_EQ(actual.mWhiteBalance, expected.mWhiteBalance);
    EXPECT_EQ(actual.mAuto, expected.mAuto);
    EXPECT_EQ(actual.mBrightness, expected.mBrightness);
    EXPECT_EQ(actual.mGamma, expected.mGamma);
    EXPECT_EQ(actual.mContrast, expected.mContrast);
    EXPECT_EQ(actual.mSaturation, expected.mSaturation);
    EXPECT_EQ(actual.mNegative, expected.mNegative);
    EXPECT_EQ(actual.mFlipRotate, expected.mFlipRotate);
    EXPECT_EQ(entries(actual), entries(expected));
}

// What "scale to visible" asks for: the size at which the drawn view shows at 100 %.
Dimension visibleScaleTarget(const Dimension& picture)
{
    // The view's width is in picture pixels, so f is the present scale. With 400 x 300 shown whole
    // on an editor 240 wide, f = 240 / 400 = 0.6, and adding 0.5 before the cut to int rounds to
    // 240 x 180.
    const double f = double(editor()->GetWidth()) / drawnView().width;
    return Dimension(int(f * picture.width + 0.5), int(f * picture.height + 0.5));
}

std::string scaleQuestion(const Dimension& from, const Dimension& to)
{
    // The percentage comes from the heights, rounded: 300 to 180 gives int(60.5) = 60, and the
    // text ends in "60% /240x180pixel?".
    std::ostringstream text;
    text << resText("IDS_STD_REALLYSCALETO") << int(100.0 * to.height / from.height + 0.5) << "% /"
         << to.width << "x" << to.height << "pixel?";
    return text.str();
}

// 100 %, then wheel steps in until the view is at most `width` picture pixels wide.
void zoomToAtMost(Driver& driver, int width)
{
    // Starts from 100 % so that the steps taken do not depend on the view before. The 60 steps
    // bound the loop should the view stop shrinking, and the assertion then reports it.
    tapOneHundredPercentButton(driver);
    for (int step = 0; step < 60 && drawnView().width > width; ++step) wheel(driver, 1);
    ASSERT_LE(drawnView().width, width);
}

std::string bytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> out;
    // Paths are relative to the folder and reach into subfolders; the folder must exist, or the
    // iterator throws. Directories are left out, so an empty subfolder does not show.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (!e.is_directory()) out.push_back(fs::relative(e.path(), folder).string());
    // Directory iteration has no fixed order, and callers compare against a literal list.
    std::sort(out.begin(), out.end());
    return out;
}

// Waits for the saved-to message, checks that it names `path` and closes it.
void expectSavedTo(Driver& driver, const std::string& path)
{
    ASSERT_TRUE(driver.WaitUntil([] { return editorPopupShown() && editorAtRest(); }));
    EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_STD_IMGSAVEDTO"));
    EXPECT_EQ(editorPopupText(), path);
    confirmEditorMessage(driver);
}

// A picture whose top-left quarter differs from the rest, so that every flip and turn puts
// the mark in a corner of its own.
void writeMarkedPicture(const std::string& path, int w, int h)
{
    // The section call drops the last part of the path, the file name, and the folder that remains
    // is created if it is missing.
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(GROUND);
    QPainter painter(&image);
    // A quarter of each side: 160 x 120 of a 640 x 480 picture.
    painter.fillRect(0, 0, w / 4, h / 4, MARK);
    // The painter has to let go of the image before it is saved.
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG", 95)) << path;
}

QRgb shownPixel(int x, int y)
{
    auto& b = const_cast<Bitmap&>(*editor()->getDisplayBmp());
    EXPECT_EQ(b.GetPixelColorFormat(), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    Graphics::BufferInfo info;
    // A failed lock gives 0, black, which is neither mark nor ground.
    if (b.Lock(info) != Base::E_SUCCESS) return 0;
    // The pitch counts bytes and the pointer steps in 4-byte pixels, hence pitch / 4. This holds
    // for ARGB8888, which the check above expects.
    const QRgb p = static_cast<const std::uint32_t*>(info.pPixels)[y * (info.pitch / 4) + x];
    b.Unlock();
    return p;
}

enum Corner
{
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_RIGHT
};

// The mark is in `corner` and in none of the others.
void expectMarkIn(Corner corner)
{
    const Dimension d = shownSize();
    // The points lie a sixteenth in from the edges, away from the border and well inside the mark,
    // which covers a quarter of each side. At 640 x 480 they are x 40 and 599, y 30 and 449.
    const int left = d.width / 16, right = d.width - 1 - d.width / 16;
    const int top = d.height / 16, bottom = d.height - 1 - d.height / 16;
    const struct
    {
        Corner c;
        int x, y;
    } corners[] = {{TOP_LEFT, left, top},
                   {TOP_RIGHT, right, top},
                   {BOTTOM_LEFT, left, bottom},
                   {BOTTOM_RIGHT, right, bottom}};
    for (const auto& at : corners)
        EXPECT_TRUE(isColour(shownPixel(at.x, at.y), at.c == corner ? MARK : GROUND))
            << "corner " << at.c;
}

// Lists the rows open at the moment, so after a submenu is opened it gives that submenu's rows.
// With no menu open the list is empty.
std::vector<std::string> shownMenuRows(const Driver& driver)
{
    std::vector<std::string> out;
    const Ui::Controls::OptionMenu* menu = driver.OpenMenu();
    for (int i = 0; menu && i < menu->GetShownRowCount(); ++i)
        out.push_back(menu->GetShownRowText(i).ToUtf8());
    return out;
}

} // namespace

TEST_F(EditorOperations, ScaleToVisibleAsksForTheSizeAtOneHundredPercentAndScalesOnlyOnOk)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
    const std::vector<const char*> scaleVisible = {"IDS_STD_NONREVERSIBLE", "IDS_STD_SCALEVISIBLE"};
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Rectangle whole = drawnView();
        // The numbers are written out here and not taken from scaleQuestion, so a mistake in the
        // helper's arithmetic cannot hide one in the editor. The editor is 240 wide and shows 400
        // picture pixels, which is 60 %.
        const std::string question = resText("IDS_STD_REALLYSCALETO") + "60% /240x180pixel?";

        chooseFromEditorMenu(driver, scaleVisible);
        expectQuestion(driver, "IDS_STD_SCALE", question, "IDS_STD_SCALE");
        answer(driver, "IDS_CANCEL");
        // Cancel leaves the size, the view and the queue of lasting changes alone, and the same
        // command then asks the same question again.
        EXPECT_EQ(shownSize(), Dimension(400, 300));
        EXPECT_EQ(drawnView(), whole);
        EXPECT_TRUE(entries(LuStdForm::mStaticStdSettings).empty());

        chooseFromEditorMenu(driver, scaleVisible);
        expectQuestion(driver, "IDS_STD_SCALE", question, "IDS_STD_SCALE");
        answer(driver, "IDS_STD_SCALE");
        EXPECT_EQ(shownSize(), Dimension(240, 180));
        EXPECT_EQ(entries(LuStdForm::mStaticStdSettings),
                  std::vector<Rectangle>{Rectangle(240, 180, -1, -1)});
        expectToolPixels(driver, PHOTO, LuStdSettings(LuStdForm::mStaticStdSettings));

        driver.Softkey(1);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        const std::string info = editorPopupText();
        EXPECT_NE(info.find("240x180"), std::string::npos) << info;
        EXPECT_NE(info.find("100%"), std::string::npos) << info;
        confirmEditorMessage(driver);

        // Now shown at 100 %: the visible size is the picture's own.
        chooseFromEditorMenu(driver, scaleVisible);
        expectNote(driver, "IDS_STD_NOSCALENEEDED100");
        EXPECT_EQ(shownSize(), Dimension(240, 180));
        EXPECT_FALSE(editor()->isBusy());
    });
}

TEST_F(EditorOperations, ScaleToVisibleRefusesASizeOutsideTheColourModesLimits)
{
    // Each view is chosen so that one limit alone decides: below 8 a side, above the pixels of
    // the mode (2,457,600 in high colour, twice that in high resolution), above 4000 a side.
    enum Limit
    {
        SIDE_BELOW_8,
        HIGH_COLOUR_PIXELS, // more than high colour holds, not more than high resolution
        SIDE_ABOVE_4000,    // within the pixels of high colour
    };
    struct Row
    {
        const char* what;
        int w, h;
        bool highColour;
        // A narrower view means a larger target, because the scale factor is the editor's width
        // divided by the view's.
        int viewWidthAtMost; // 0: the whole picture, as it opens
        Limit limit;
        const char* noteKey; // null: no refusal, the question comes
    };
    // Worked with an editor 240 wide: a view of 136 gives 240 / 136 = 1.76, so 1000 x 800 becomes
    // 1765 x 1412, which is 2,492,180 pixels. A view of 59 gives 4.07, so 1000 x 20 becomes 4068 x
    // 81. The first picture is so tall that showing it whole shrinks its width below 8.
    const Row rows[] = {
        {"narrower than 8", 10, 1000, true, 0, SIDE_BELOW_8, "IDS_STD_SCALEWOULDBESMALL"},
        {"too many pixels for high colour", 1000, 800, true, 136, HIGH_COLOUR_PIXELS,
         "IDS_STD_SCALEWOULDBEBIG"},
        {"as many pixels in high resolution", 1000, 800, false, 136, HIGH_COLOUR_PIXELS, nullptr},
        {"wider than 4000", 1000, 20, true, 59, SIDE_ABOVE_4000, "IDS_STD_SCALEWOULDBEBIG"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", row.w, row.h);
        runFromBrowser(driver, [&] {
            // Chosen before the picture opens, so that the picture is loaded in that mode.
            if (!row.highColour) chooseHighResolution(driver);
            openPicture(driver);
            const Dimension picture(row.w, row.h);
            if (row.viewWidthAtMost > 0) zoomToAtMost(driver, row.viewWidthAtMost);
            const Dimension target = visibleScaleTarget(picture);
            const std::int64_t pixels = std::int64_t(target.width) * target.height;
            // The view gives a size that only the row's limit refuses.
            switch (row.limit) {
            case SIDE_BELOW_8:
                ASSERT_LT(target.width, 8);
                break;
            case HIGH_COLOUR_PIXELS:
                // These bounds let the two rows with the same view end differently: too much for
                // high colour, still within twice that for high resolution.
                ASSERT_GT(pixels, 2457600);
                ASSERT_LE(pixels, 4915200);
                break;
            case SIDE_ABOVE_4000:
                // Few pixels but a long side, so neither pixel limit can be the reason for the
                // refusal.
                ASSERT_GT(target.width, 4000);
                ASSERT_LE(pixels, 2457600);
                break;
            }
            const Rectangle view = drawnView();
            chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", "IDS_STD_SCALEVISIBLE"});
            if (row.noteKey) {
                expectNote(driver, row.noteKey);
            } else {
                expectQuestion(driver, "IDS_STD_SCALE", scaleQuestion(picture, target),
                               "IDS_STD_SCALE");
                answer(driver, "IDS_CANCEL");
            }
            EXPECT_EQ(shownSize(), picture);
            EXPECT_EQ(drawnView(), view);
            EXPECT_TRUE(entries(LuStdForm::mStaticStdSettings).empty());
        });
    }
}

TEST_F(EditorOperations, TheScaleDialogsChoiceGoesThroughTheSameCheckAndQuestion)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
    const std::vector<const char*> dialog = {"IDS_STD_NONREVERSIBLE", "IDS_STD_MENUSCALE"};
    // The assertions in this lambda return from the lambda alone; the test itself goes on after a
    // failure here.
    const auto openDialog = [&] {
        chooseFromEditorMenu(driver, dialog);
        ASSERT_TRUE(editorPopupShown());
        ASSERT_EQ(editorPopup().getMode(), LuMultiPopup::SCALE);
    };
    runFromBrowser(driver, [&] {
        openPicture(driver);
        // Next at the picture's own height: nothing to do.
        openDialog();
        // The dialog opens at the picture's present height, so Next without a change asks for 100
        // %.
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_NEXT")));
        expectNote(driver, "IDS_STD_NOSCALENEEDED100");
        EXPECT_EQ(shownSize(), Dimension(400, 300));

        // The knob dragged left, then Next: the question names the size the dialog shows.
        openDialog();
        const LuMultiPopup& popup = editorPopup();
        const auto* slider =
            dynamic_cast<const LuSlider*>(popup.GetControl(LuMultiPopup::HEIGHT_SLIDER_NAME));
        ASSERT_NE(slider, nullptr);
        // Each rectangle is relative to its parent: the slider to the client area, that to the
        // popup, the popup to the screen. Their sum is the screen point to press.
        const Rectangle p = popup.GetBounds(), client = popup.GetClientAreaBounds(),
                        s = slider->GetBounds();
        // The knob's offset follows the value linearly. Multiplying before dividing matters in
        // integers: the fraction (value - min) / (max - min) alone would come out as 0 below the
        // maximum.
        const int knob =
            s.width * (slider->getVal() - slider->getMin()) / (slider->getMax() - slider->getMin());
        const int x0 = p.x + client.x + s.x, y = p.y + client.y + s.y + s.height / 2;
        // The press lands where the knob stands, and the drag ends 10 pixels from the slider's
        // left end, towards the small heights.
        driver.PressMoveRelease(Graphics::Point(x0 + knob, y), Graphics::Point(x0 + 10, y));
        // Read while the dialog is open, since Next replaces it with the question.
        const Dimension chosen = popup.getScaleResult();
        ASSERT_LT(chosen.height, 300) << "the drag moved the knob";
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_NEXT")));
        expectQuestion(driver, "IDS_STD_SCALE", scaleQuestion(Dimension(400, 300), chosen),
                       "IDS_STD_SCALE");
        answer(driver, "IDS_STD_SCALE");
        EXPECT_EQ(shownSize(), chosen);
        EXPECT_EQ(entries(LuStdForm::mStaticStdSettings),
                  std::vector<Rectangle>{Rectangle(chosen.width, chosen.height, -1, -1)});
        expectToolPixels(driver, PHOTO, LuStdSettings(LuStdForm::mStaticStdSettings));
    });
}

TEST_F(EditorOperations, CropVisibleKeepsThePictureOfTheViewClippedToThePicture)
{
    // At 100 % the view is taller than the picture: only the picture's part of it is kept.
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 1000, 300);
    const std::vector<const char*> cropVisible = {"IDS_STD_NONREVERSIBLE", "IDS_STD_CROPVISIBLE"};
    runFromBrowser(driver, [&] {
        openPicture(driver);
        chooseFromEditorMenu(driver, cropVisible);
        // Shown whole, the picture has nothing outside the view to cut away, so the note comes and
        // no question.
        expectNote(driver, "IDS_STD_NOTHINGTOCROP");
        EXPECT_EQ(shownSize(), Dimension(1000, 300));

        tapOneHundredPercentButton(driver);
        const Rectangle v = drawnView();
        ASSERT_TRUE(v.y < 0 && v.y + v.height > 300) << "the view sticks out above and below";
        // Columns come from the view, rows from the picture: y starts at 0 and not at the view's
        // negative y, and the height is the picture's 300.
        const Rectangle kept(v.x, 0, v.width, 300);
        const std::string question = resText("IDS_STD_REALLYCROPVISIBLE");

        chooseFromEditorMenu(driver, cropVisible);
        expectQuestion(driver, "IDS_STD_CROPVISIBLE", question, "IDS_STD_CROP");
        answer(driver, "IDS_CANCEL");
        EXPECT_EQ(shownSize(), Dimension(1000, 300));
        EXPECT_EQ(drawnView(), v);
        EXPECT_TRUE(entries(LuStdForm::mStaticStdSettings).empty());

        chooseFromEditorMenu(driver, cropVisible);
        expectQuestion(driver, "IDS_STD_CROPVISIBLE", question, "IDS_STD_CROP");
        answer(driver, "IDS_STD_CROP");
        EXPECT_EQ(shownSize(), Dimension(kept.width, kept.height));
        EXPECT_EQ(entries(LuStdForm::mStaticStdSettings), std::vector<Rectangle>{kept});
        expectToolPixels(driver, PHOTO, LuStdSettings(LuStdForm::mStaticStdSettings));
    });
}

TEST_F(EditorOperations, APictureEightPixelsWideIsTooSmallToCrop)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 8, 100);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        // Both ways to crop have to refuse on their own. The second would otherwise enter crop
        // mode, which is what the isCropMode check rules out.
        for (const char* command : {"IDS_STD_CROPVISIBLE", "IDS_STD_MARKCROP"}) {
            SCOPED_TRACE(command);
            chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", command});
            expectNote(driver, "IDS_STD_TOOSMALLTOCROP");
            EXPECT_FALSE(editor()->isCropMode());
            EXPECT_EQ(shownSize(), Dimension(8, 100));
        }
    });
}

TEST_F(EditorOperations, EachSaveWritesTheShownPictureUnderTheNextFreeNameBesideTheFile)
{
    Driver driver;
    const std::string original = driver.PicturesDir() + "/name.jpg";
    writeSolidPicture(original, 64, 48);
    const std::string originalBytes = bytesOf(original);
    // The list is static and may hold requests of an earlier test, so it is emptied before the
    // program starts.
    RecordingVerbelo::requests.clear();
    runFromBrowser(
        driver,
        [&] {
            openPicture(driver);
            // Grey, so that the file shows whether the edited picture was written.
            chooseFromEditorMenu(driver, {"IDS_STD_REVERSIBLE", "IDS_STD_TOGREY"});
            ASSERT_TRUE(driver.WaitUntil(editorAtRest));
            // The second save finds name (1).jpg taken and goes on to 2; it does not build a name
            // from the file just written.
            for (const char* name : {"name (1).jpg", "name (2).jpg"}) {
                SCOPED_TRACE(name);
                chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
                expectSavedTo(driver, std::string("/Media/Images/") + name);
                EXPECT_EQ(shownSize(), Dimension(64, 48)) << "the picture is shown again";
                const QImage saved(QString::fromStdString(driver.PicturesDir() + "/" + name));
                ASSERT_FALSE(saved.isNull());
                EXPECT_EQ(saved.size(), QSize(64, 48));
                // Pixel (32, 24) is the middle of 64 x 48. Grey has equal channels, and the margin
                // of 12 allows for JPEG losses.
                const QRgb centre = saved.pixel(32, 24);
                EXPECT_LT(std::abs(qRed(centre) - qBlue(centre)), 12) << "grey, not orange";
            }
            EXPECT_EQ(bytesOf(original), originalBytes);
            EXPECT_EQ(filesUnder(driver.PicturesDir()),
                      (std::vector<std::string>{"name (1).jpg", "name (2).jpg", "name.jpg"}));

            driver.Softkey(0);
            driver.Settle();
            ASSERT_TRUE(browserShown(driver));
            EXPECT_EQ(RecordingVerbelo::requests.back(),
                      (std::vector<std::string>{"IDF_LUSTDFORM", "fileForm", "/Media/Images"}))
                << "the browser opens the saved picture's folder";
            EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images");
        },
        RecordingVerbelo::Create);
}

TEST_F(EditorOperations, APictureOfTheProgramsOwnFolderIsSavedAmongThePictures)
{
    Driver driver;
    const std::string home = driver.StateDir() + "/Home";
    writeSolidPicture(home + "/own.jpg", 64, 48);
    runFromBrowser(driver, [&] {
        ASSERT_EQ(fileForm()->GetTitleText(), "/");
        // The drop opens a file from outside the picture folder while the browser stands at the
        // top.
        drop(driver, home + "/own.jpg");
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        ASSERT_EQ(editor()->getFilterSettings().mLoadPath, "/Home/own.jpg");
        chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
        // The number is added even though the picture folder holds no own.jpg.
        expectSavedTo(driver, "/Media/Images/own (1).jpg");
        EXPECT_EQ(filesUnder(driver.PicturesDir()), std::vector<std::string>{"own (1).jpg"});
        EXPECT_EQ(filesUnder(home), std::vector<std::string>{"own.jpg"});

        // The browser was at the top; Load takes it to where the picture went.
        driver.Softkey(0);
        driver.Settle();
        ASSERT_TRUE(browserShown(driver));
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images");
    });
}

TEST_F(EditorOperations, ASaveThatFailsSaysSoAndKeepsThePictureAndTheEdit)
{
    Driver driver;
    const std::string folder = driver.PicturesDir() + "/trip";
    writeSolidPicture(folder + "/name.jpg", 64, 48);
    runFromBrowser(driver, [&] {
        // Three taps lead down: the picture folder, its subfolder trip, then name.jpg.
        tapItem(driver, 0);
        tapItem(driver, 0);
        ASSERT_EQ(fileForm()->GetTitleText(), "/Media/Images/trip");
        tapItem(driver, 0);
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        tapControl(driver, "IDC_BUTTON3"); // brightness + 1
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        const LuStdSettings edit = LuStdForm::mStaticStdSettings;
        ASSERT_EQ(edit.mBrightness, 101);

        // The picture's folder goes away while the picture is shown.
        fs::remove_all(folder);
        chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
        expectError(driver, "Could not save image!");
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        // The failure must cost nothing: picture, controls and stored edit are as before, so the
        // person can try again.
        EXPECT_EQ(shownSize(), Dimension(64, 48));
        EXPECT_EQ(editor()->getFilterSettings().mBrightness, 101);
        expectSameEdit(edit, LuStdForm::mStaticStdSettings);
        EXPECT_EQ(filesUnder(driver.PicturesDir()), std::vector<std::string>{})
            << "no partial file";

        // With the folder back, the same picture saves.
        fs::create_directory(folder);
        chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
        // The folder is new and empty, yet the file becomes name (1).jpg: the original's own name
        // is not used even when it is free.
        expectSavedTo(driver, "/Media/Images/trip/name (1).jpg");
        EXPECT_EQ(filesUnder(folder), std::vector<std::string>{"name (1).jpg"});
    });
}

TEST_F(EditorOperations, DiscardAsksFirstThenClosesThePictureAndForgetsTheEdit)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    const std::vector<const char*> discard = {"IDS_STD_FILE", "IDS_STD_DISCARD"};
    runFromBrowser(driver, [&] {
        openPicture(driver);
        tapControl(driver, "IDC_BUTTON3"); // brightness + 1
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        const std::string question = resText("IDS_STD_DISCARD_TEXT");

        chooseFromEditorMenu(driver, discard);
        expectQuestion(driver, "IDS_STD_DISCARD", question, "IDS_STD_DISCARD");
        answer(driver, "IDS_CANCEL");
        EXPECT_EQ(shownSize(), Dimension(61, 43));
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mPath, PHOTO.c_str());
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mBrightness, 101);

        chooseFromEditorMenu(driver, discard);
        expectQuestion(driver, "IDS_STD_DISCARD", question, "IDS_STD_DISCARD");
        // The wait here is for the popup alone, where answer would also wait for editorAtRest; no
        // picture is left after this.
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_DISCARD")));
        ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }));
        driver.Settle();
        expectNoPicture(*editor());
        // The stored edit must equal freshly built settings, path and queue included. The editor's
        // own record is separate and is checked next.
        expectSameEdit(LuStdSettings(), LuStdForm::mStaticStdSettings);
        EXPECT_EQ(editor()->getFilterSettings().mBrightness, 100) << "the controls are neutral";
    });
}

TEST_F(EditorOperations, GreyTakesTheSaturationToZeroAndASecondGreyDoesNothing)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    const std::vector<const char*> grey = {"IDS_STD_REVERSIBLE", "IDS_STD_TOGREY"};
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (int i = 0; i < 3; ++i) tapControl(driver, "IDC_BUTTON1"); // the slider on saturation
        ASSERT_EQ(editor()->getSlider()->getVal(), 100);

        chooseFromEditorMenu(driver, grey);
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        EXPECT_EQ(editor()->getFilterSettings().mSaturation, 0);
        EXPECT_EQ(editor()->getSlider()->getVal(), 0);
        // A copy, made before the marker below is written into the stored edit.
        const LuStdSettings stored = LuStdForm::mStaticStdSettings;
        EXPECT_EQ(stored.mSaturation, 0);
        expectToolPixels(driver, PHOTO, stored);

        // Every finished request stores the edit: a marker in the stored one shows whether
        // one finished.
        LuStdForm::mStaticStdSettings.mContrast = 150;
        chooseFromEditorMenu(driver, grey);
        EXPECT_FALSE(editor()->isBusy());
        // The wait has to run out: true would mean that a finished request had overwritten the
        // marker 150.
        EXPECT_FALSE(
            driver.WaitUntil([] { return LuStdForm::mStaticStdSettings.mContrast != 150; }, 300))
            << "a request was processed";
        EXPECT_EQ(editor()->getFilterSettings().mSaturation, 0);
    });
}

TEST_F(EditorOperations, AGreyTheWorkerRefusesLeavesTheSaturationAsShown)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (int i = 0; i < 3; ++i) tapControl(driver, "IDC_BUTTON1"); // the slider on saturation
        const Bitmap* shown = editor()->getDisplayBmp();
        // A worker that has ended takes no requests any more.
        ASSERT_EQ(editor()->getFilterProcessor()->Stop(), Base::E_SUCCESS);
        chooseFromEditorMenu(driver, {"IDS_STD_REVERSIBLE", "IDS_STD_TOGREY"});
        // A refused request must not leave the editor waiting for a result that will not come.
        EXPECT_FALSE(editor()->isBusy());
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        EXPECT_EQ(editor()->getFilterSettings().mSaturation, 100) << "the record is what shows";
        // The slider has to agree with the record: had grey been set in spite of the refusal, it
        // would read 0.
        EXPECT_EQ(editor()->getSlider()->getVal(), 100);
    });
}

TEST_F(EditorOperations, FlipsKeepTheViewAndQuarterTurnsStartTheWholePictureAgain)
{
    // One after the other, from a zoomed view each time; the mark starts top left.
    struct Step
    {
        const char* key;
        Dimension size;
        Corner mark;
        bool keepsView;
    };
    // Each step starts from the picture the one before left. The horizontal flip takes the mark
    // from top left to top right, the vertical one to bottom right. Turned left, the right side
    // becomes the top, so the mark goes to top right; turned right, the right side becomes the
    // bottom, and it is at bottom right again.
    const Step steps[] = {
        {"IDS_STD_FLIPH", {640, 480}, TOP_RIGHT, true},
        {"IDS_STD_FLIPV", {640, 480}, BOTTOM_RIGHT, true},
        {"IDS_STD_ROTATE90", {480, 640}, TOP_RIGHT, false},     // turned left
        {"IDS_STD_ROTATE270", {640, 480}, BOTTOM_RIGHT, false}, // turned right
    };
    Driver driver;
    writeMarkedPicture(driver.PicturesDir() + "/photo.jpg", 640, 480);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        expectMarkIn(TOP_LEFT);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.key);
            wheel(driver, 2);
            const Rectangle before = drawnView();
            // At the home view, keeping the view and starting again would look the same.
            ASSERT_NE(before, editor()->getHomeViewRect(shownSize()));
            chooseFromEditorMenu(driver, {"IDS_STD_REVERSIBLE", step.key});
            ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
            driver.Settle();
            EXPECT_EQ(shownSize(), step.size);
            // A flip leaves the size, so the view can stay; a turn swaps width and height, and the
            // view is the home view of the new size.
            EXPECT_EQ(drawnView(), step.keepsView ? before : editor()->getHomeViewRect(step.size));
            expectMarkIn(step.mark);
            expectToolPixels(driver, PHOTO, LuStdSettings(LuStdForm::mStaticStdSettings));
        }
    });
}

TEST_F(EditorOperations, NegativeTwiceGivesBackTheOriginalPixels)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    const std::vector<const char*> negative = {"IDS_STD_REVERSIBLE", "IDS_STD_TONEGATIVE"};
    // Takes the bytes of the display bitmap and not a sample, so that one differing pixel is
    // enough to fail.
    const auto shownBytes = [] {
        return TestBitmaps::Bytes(const_cast<Bitmap&>(*editor()->getDisplayBmp()));
    };
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const std::vector<std::uint8_t> original = shownBytes();

        chooseFromEditorMenu(driver, negative);
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        EXPECT_TRUE(LuStdForm::mStaticStdSettings.mNegative);
        EXPECT_NE(shownBytes(), original);
        expectToolPixels(driver, PHOTO, LuStdSettings(LuStdForm::mStaticStdSettings));

        chooseFromEditorMenu(driver, negative);
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        EXPECT_FALSE(LuStdForm::mStaticStdSettings.mNegative);
        // The equality is exact: a value rounded on the way there or back would show.
        EXPECT_EQ(shownBytes(), original);
    });
}

TEST_F(EditorOperations, TheOnlineMenuHoldsOnlyTheLinksWithAnAddressAndOpensThemOutside)
{
    // The real resources with only the blog's address set.
    TempDir res;
    // The strings are changed in a copy, so the real resources stay as they are for the other
    // tests.
    fs::copy(VERBELO_RES_DIR, res.path(), fs::copy_options::recursive);
    std::string strings = res.read("strings/en.txt");
    const std::string blog = "IDS_STD_URLBLOG=";
    // The newline in the search makes sure that nothing follows the key's equals sign. If
    // something does, the test stops here instead of putting a second address in front of the
    // first.
    const std::size_t at = strings.find(blog + "\n");
    ASSERT_NE(at, std::string::npos);
    strings.insert(at + blog.size(), "https://example.org/blog");
    res.write("strings/en.txt", strings);
    Driver::Options options;
    // The folder has to be set before the driver is built from the options. The temporary folder
    // is declared earlier than the driver, so it is destroyed after it.
    options.resDir = res.path();
    Driver driver(options);
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    BrowserStandIn browser;
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Bitmap* shown = editor()->getDisplayBmp();
        driver.OptionKey();
        driver.Settle();
        EXPECT_EQ(
            shownMenuRows(driver),
            (std::vector<std::string>{resText("IDS_STD_FILE"), resText("IDS_STD_NONREVERSIBLE"),
                                      resText("IDS_STD_REVERSIBLE"), resText("IDS_VIEW"), "Online",
                                      resText("IDS_STD_ABOUT"), resText("IDS_STD_HINTS")}));
        ASSERT_TRUE(driver.ChooseMenuItem({"Online"}));
        EXPECT_EQ(shownMenuRows(driver), std::vector<std::string>{"Blog"});
        ASSERT_TRUE(driver.ChooseMenuItem({"Blog"}));
        driver.Settle();
        EXPECT_EQ(BrowserStandIn::Opened(),
                  std::vector<std::string>{"url:https://example.org/blog"});
        EXPECT_TRUE(editorShown(driver));
        EXPECT_TRUE(editorAtRest());
        EXPECT_EQ(editor()->getDisplayBmp(), shown);
        // Opening a link is not a change of form, so the lock that holds the keys back during a
        // switch has to be free.
        EXPECT_FALSE(editor()->getSwitchLock());
    });
}
