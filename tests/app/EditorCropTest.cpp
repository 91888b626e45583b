// Crop mode as a person uses it: the frame it starts with, what a press takes hold of, how far
// a held edge or the whole frame goes, the question before the crop and its two answers, the
// controls and keys that step aside meanwhile, the frame kept on the picture while the view
// changes, and a picture opened while marking. Every crop is checked against what verbelo-cli
// makes of the same record.
#include "EditorSteps.h"

#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controls/Form.h"
#include "widgets/LuSlider.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cmath>
#include <ostream>

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;
using LuFunctions::LuStdSettings;
using Ui::Controls::SOFTKEY_0;
using Ui::Controls::SOFTKEY_1;

namespace {

using EditorCrop = ProgramTest;

const std::string PHOTO = "/Media/Images/photo.jpg";
const QColor BLUE(40, 90, 200);

const std::vector<const char*> MARK_CROP = {"IDS_STD_NONREVERSIBLE", "IDS_STD_MARKCROP"};

Rectangle cropRect()
{
    return editor()->getCropRect();
}

Rectangle cropOnScreen()
{
    return editor()->getCropScreenRect();
}

void enterCropMode(Driver& driver)
{
    chooseFromEditorMenu(driver, MARK_CROP);
    ASSERT_TRUE(editor()->isCropMode());
    ASSERT_NE(cropOnScreen(), LuFunctions::invalidRect) << "drawn once";
}

std::string softkeyText(Ui::Controls::Softkey key)
{
    return editor()->GetSoftkeyText(key).ToUtf8();
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Every pixel different from its neighbours, so a crop from the wrong place shows.
void writeGradientPicture(const std::string& path, int w, int h)
{
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG", 95)) << path;
}

LuStdSettings recordWithCrop(const Rectangle& crop, LuStdSettings::LuRotateFlip orientation)
{
    LuStdSettings s = recordOf(PHOTO, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    s.mFlipRotate = orientation;
    s.mNonReversible.Enqueue(crop);
    return s;
}

} // namespace

TEST_F(EditorCrop, TheFrameStartsAtFourFifthsOfTheVisibleAreaCutToThePicture)
{
    struct Setup
    {
        int w, h;
        bool oneHundred; // the 1:1 button
        int wheelSteps;  // in
    };
    struct Row
    {
        Setup setup;
        Rectangle view;   // what the editor shows when the mode starts
        Rectangle frame;  // in picture pixels
        Rectangle screen; // where it is drawn
    };
    const Row rows[] = {
        // A small picture at 100 %: 192 x 320 at (-46, -120), cut to it on all sides.
        {{100, 80, false, 0}, {-70, -160, 240, 400}, {0, 0, 100, 80}, {70, 160, 100, 80}},
        // The whole picture, of the form's shape: nothing to cut.
        {{480, 800, false, 0}, {0, 0, 480, 800}, {48, 80, 384, 640}, {24, 40, 192, 320}},
        // The whole picture, wider than the form: 320 x 533 at (40, -116), cut top and bottom.
        {{400, 300, false, 0}, {0, -183, 400, 667}, {40, 0, 320, 300}, {24, 110, 192, 180}},
        // 100 % of a large picture.
        {{1600, 1200, true, 0}, {680, 400, 240, 400}, {704, 440, 192, 320}, {24, 40, 192, 320}},
        // 100 % of a picture lower than the form: 192 x 320 at (54, -60), cut top and bottom.
        {{300, 200, true, 0}, {30, -100, 240, 400}, {54, 0, 192, 200}, {24, 100, 192, 200}},
        // Zoomed in as far as it goes: 8 x 0.8 is 6, too narrow, so the whole visible width;
        // 12 x 0.8 is 9.
        {{1600, 1200, true, 60}, {796, 594, 8, 12}, {796, 595, 8, 9}, {0, 30, 240, 270}},
    };
    for (const Row& row : rows) {
        const Setup& setup = row.setup;
        SCOPED_TRACE(testing::Message()
                     << setup.w << " x " << setup.h << (setup.oneHundred ? " at 100 %" : "") << ", "
                     << setup.wheelSteps << " wheel steps in");
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/photo.jpg", setup.w, setup.h, BLUE);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            if (setup.oneHundred) tapOneHundredPercentButton(driver);
            wheel(driver, setup.wheelSteps);
            ASSERT_EQ(drawnView(), row.view);
            enterCropMode(driver);
            EXPECT_EQ(cropRect(), row.frame);
            ASSERT_EQ(cropOnScreen(), row.screen);
            // A one-pixel red line on the outermost rows and columns of the screen rectangle.
            const QImage shot = screen(driver);
            const Rectangle& r = row.screen;
            const int midX = r.x + r.width / 2, midY = r.y + r.height / 2;
            const struct
            {
                const char* side;
                Point line, inside;
            } sides[] = {
                {"left", {r.x, midY}, {r.x + 1, midY}},
                {"right", {r.x + r.width - 1, midY}, {r.x + r.width - 2, midY}},
                {"top", {midX, r.y}, {midX, r.y + 1}},
                {"bottom", {midX, r.y + r.height - 1}, {midX, r.y + r.height - 2}},
            };
            for (const auto& side : sides) {
                EXPECT_TRUE(isRed(shot.pixel(side.line.x, side.line.y))) << side.side;
                EXPECT_TRUE(isColour(shot.pixel(side.inside.x, side.inside.y), BLUE)) << side.side;
            }
        });
    }
}

TEST_F(EditorCrop, APressTakesTheFrameTheEdgesOrTheCornerWhereItLands)
{
    // The whole 600 x 600 picture: the frame (60, 0, 480, 600) is drawn at (24, 80, 192, 240),
    // 2.5 picture pixels to a screen pixel, so a drag of 4 goes 10. Strictly inside takes the
    // whole frame; the bands reach 8 either way of the first and of the last line (the right
    // one is 207..223, the bottom one 311..327) and run across the whole screen.
    const Rectangle start(60, 0, 480, 600);
    struct Row
    {
        const char* where;
        Point at;
        int dy; // the frame fills the height: the bottom edge can only go up
        Rectangle after;
    };
    const Row rows[] = {
        {"just inside the left line: the whole frame", {25, 200}, 4, {70, 0, 480, 600}},
        {"on the left line", {24, 200}, 4, {70, 0, 470, 600}},
        {"8 left of it", {16, 200}, 4, {70, 0, 470, 600}},
        {"9 left of it: nothing", {15, 200}, 4, start},
        {"on the right line, inside: the whole frame", {215, 200}, 4, {70, 0, 480, 600}},
        {"just right of the frame", {216, 200}, 4, {60, 0, 490, 600}},
        {"8 right of the right line", {223, 200}, 4, {60, 0, 490, 600}},
        {"9 right of it: nothing", {224, 200}, 4, start},
        {"just inside the top line: the whole frame", {120, 81}, 4, {70, 0, 480, 600}},
        {"on the top line", {120, 80}, 4, {60, 10, 480, 590}},
        {"8 above it", {120, 72}, 4, {60, 10, 480, 590}},
        {"9 above it: nothing", {120, 71}, 4, start},
        {"just below the frame", {120, 320}, -4, {60, 0, 480, 590}},
        {"8 below the bottom line", {120, 327}, -4, {60, 0, 480, 590}},
        {"9 below it: nothing", {120, 328}, -4, start},
        {"on the top-left corner", {24, 80}, 4, {70, 10, 470, 590}},
        {"outside the bottom-right corner", {223, 327}, -4, {60, 0, 490, 590}},
        {"far above the frame, in the left band", {24, 20}, 4, {70, 0, 470, 600}},
        {"far left of the frame, in the top band", {5, 80}, 4, {60, 10, 480, 590}},
    };
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/photo.jpg", 600, 600, BLUE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Rectangle view = drawnView();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.where);
            enterCropMode(driver);
            ASSERT_EQ(cropRect(), start);
            ASSERT_EQ(cropOnScreen(), Rectangle(24, 80, 192, 240));
            driver.PressMoveRelease(row.at, Point(row.at.x + 4, row.at.y + row.dy), 1);
            EXPECT_EQ(cropRect(), row.after);
            // The whole picture is shown both ways: a press that holds nothing pans nothing.
            EXPECT_EQ(drawnView(), view);
            driver.Softkey(1);
            ASSERT_FALSE(editor()->isCropMode());
        }
    });
}

TEST_F(EditorCrop, AHeldEdgeStopsAtEightPixelsAndTheFrameStaysOnThePicture)
{
    // The whole 480 x 800 picture: the frame (48, 80, 384, 640) is drawn at (24, 40, 192, 320),
    // two picture pixels to a screen pixel. Above the frame (y 20) a band reaches 8 into the
    // frame's columns; the bottom line (359) is just above the soft keys, so the bottom edge is
    // taken beside the frame.
    struct Row
    {
        const char* drag;
        Point from, to;
        Rectangle after;
    };
    const Row rows[] = {
        {"the left edge past the right one, which stays", {24, 200}, {239, 200}, {424, 80, 8, 640}},
        {"the left edge past the picture's side", {32, 20}, {0, 20}, {0, 80, 432, 640}},
        {"the right edge past the left one", {216, 200}, {0, 200}, {48, 80, 8, 640}},
        {"the right edge past the picture's side", {208, 20}, {239, 20}, {48, 80, 432, 640}},
        {"the top edge past the bottom one", {120, 40}, {120, 359}, {48, 712, 384, 8}},
        {"the bottom edge past the top one", {5, 359}, {5, 0}, {48, 80, 384, 8}},
        {"the top-left corner past the other one", {24, 40}, {239, 359}, {424, 712, 8, 8}},
        {"the frame into the bottom-right corner", {120, 200}, {239, 355}, {96, 160, 384, 640}},
        {"the frame into the top-left corner", {120, 200}, {0, 0}, {0, 0, 384, 640}},
    };
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/photo.jpg", 480, 800, BLUE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.drag);
            enterCropMode(driver);
            ASSERT_EQ(cropRect(), Rectangle(48, 80, 384, 640));
            driver.PressMoveRelease(row.from, row.to);
            EXPECT_EQ(cropRect(), row.after);
            driver.Softkey(1);
        }
    });
}

TEST_F(EditorCrop, ASlowDragAtHighZoomMovesTheEdgeAsFarAsOneLongDrag)
{
    // Zoomed in beyond 200 %, a one-pixel move of the finger is less than half a picture pixel:
    // the edge follows the whole way the finger went, not each move rounded on its own.
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/photo.jpg", 480, 800, BLUE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        tapOneHundredPercentButton(driver);
        wheel(driver, 8);
        const Rectangle view = drawnView();
        const double s = double(view.width) / editor()->GetWidth();
        ASSERT_LT(s, 0.5) << "zoomed in far enough";
        enterCropMode(driver);
        const Rectangle before = cropRect();
        const Rectangle r = cropOnScreen();
        const Point from(r.x, r.y + r.height / 2);
        driver.PressMoveRelease(from, Point(from.x + 40, from.y), 40);
        const int moved = int(s * 40 + 0.5);
        ASSERT_GT(moved, 0);
        EXPECT_EQ(cropRect(),
                  Rectangle(before.x + moved, before.y, before.width - moved, before.height));
    });
}

TEST_F(EditorCrop, TheCropKeyAsksAndOkCutsThePictureToTheMarkedFrame)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        enterCropMode(driver);
        ASSERT_EQ(cropRect(), Rectangle(40, 0, 320, 300));
        const Rectangle r = cropOnScreen();
        // The left edge 100 picture pixels to the right, in four moves that each come out even.
        const double picturePerScreen = drawnView().width / double(editor()->GetWidth());
        const int finger = int(std::lround(100 / picturePerScreen));
        ASSERT_EQ(finger % 4, 0);
        const Point from(r.x, r.y + r.height / 2);
        driver.PressMoveRelease(from, Point(from.x + finger, from.y), 4);
        const Rectangle marked(140, 0, 220, 300);
        ASSERT_EQ(cropRect(), marked);

        const auto ask = [&] {
            driver.Softkey(0);
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
            EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_STD_MARKCROP"));
            EXPECT_EQ(editorPopupText(), resText("IDS_STD_REALLYCROPMARKED"));
        };
        ask();
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_CANCEL")));
        ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }));
        EXPECT_TRUE(editor()->isCropMode()) << "cancelled: still marking";
        EXPECT_EQ(cropRect(), marked);
        EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_CROP"));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 400);

        ask();
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_CROP")));
        EXPECT_FALSE(editor()->isCropMode());
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver) && !editorPopupShown(); }));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 220);
        EXPECT_EQ(editor()->getDisplayBmp()->GetHeight(), 300);
        // Now smaller than the form both ways: shown at 100 %, centred.
        EXPECT_EQ(drawnView(), Rectangle(-10, -50, 240, 400));
        EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_LOAD"));
        EXPECT_EQ(softkeyText(SOFTKEY_1), resText("IDS_STD_INFO"));
        EXPECT_TRUE(editor()->GetControl("IDC_BUTTON1")->GetShowState());

        const LuStdSettings expected = recordWithCrop(marked, LuStdSettings::RF_NONE);
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mNonReversible, expected.mNonReversible);
        expectToolPixels(driver, PHOTO, expected);

        driver.Softkey(1);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        EXPECT_NE(editorPopupText().find(",\n220x300,\n100%,\n"), std::string::npos)
            << editorPopupText();
        confirmEditorMessage(driver);
    });
}

TEST_F(EditorCrop, CancelLeavesThePictureAsItWasAndTheNextFrameStartsAfresh)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        enterCropMode(driver);
        const Rectangle r = cropOnScreen();
        driver.PressMoveRelease(Point(r.x, r.y + r.height / 2), Point(r.x + 60, r.y + r.height / 2),
                                4);
        ASSERT_EQ(cropRect(), Rectangle(140, 0, 220, 300));

        driver.Softkey(1);
        EXPECT_FALSE(editor()->isCropMode());
        EXPECT_FALSE(editorPopupShown()) << "no question";
        EXPECT_FALSE(editor()->isBusy());
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 400);
        EXPECT_TRUE(LuStdForm::mStaticStdSettings.mNonReversible.IsEmpty());
        EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_LOAD"));
        EXPECT_EQ(softkeyText(SOFTKEY_1), resText("IDS_STD_INFO"));

        // At 100 % the view is (80, -50, 240, 400): the new frame comes from it.
        tapOneHundredPercentButton(driver);
        ASSERT_EQ(drawnView(), Rectangle(80, -50, 240, 400));
        enterCropMode(driver);
        EXPECT_EQ(cropRect(), Rectangle(104, 0, 192, 300));
        driver.Softkey(1);
        expectToolPixels(driver, PHOTO, recordOf(PHOTO, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    });
}

TEST_F(EditorCrop, WhileMarkingTheControlsAndTheOptionKeyStepAsideAndComeBackAsTheyWere)
{
    const char* const controls[] = {"IDC_BUTTON1", "IDC_BUTTON2", "IDC_BUTTON3", "IDC_BUTTON4",
                                    "IDC_BUTTON5", "IDC_BUTTON6", "IDC_BUTTON7"};
    const auto controlsShown = [&](const Driver& driver, bool shown) {
        for (const char* name : controls)
            EXPECT_EQ(editor()->GetControl(name)->GetShowState(), shown) << name;
        EXPECT_EQ(editor()->getSlider()->GetShowState(), shown) << "the slider";
        // The histogram's white frame at (5, 5) is the overlay.
        EXPECT_EQ(screen(driver).pixel(5, 5) == qRgb(255, 255, 255), shown) << "the overlay";
    };
    for (const bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore ? "hidden by a long press before" : "shown before");
        resetSettings();
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/photo.jpg", 1600, 1200, BLUE);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            if (hiddenBefore) driver.LongPress(onPicture());
            controlsShown(driver, !hiddenBefore);
            enterCropMode(driver);
            controlsShown(driver, false);
            EXPECT_FALSE(editor()->GetFormStyle() & Ui::Controls::FORM_STYLE_OPTIONKEY);
            EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_CROP"));
            EXPECT_EQ(softkeyText(SOFTKEY_1), resText("IDS_CANCEL"));

            driver.OptionKey();
            EXPECT_EQ(driver.OpenMenu(), nullptr) << "the option key does nothing";
            // A long press inside the frame neither shows the controls nor moves the frame.
            const Rectangle frame = cropRect();
            driver.LongPress(onPicture());
            controlsShown(driver, false);
            EXPECT_EQ(cropRect(), frame);
            EXPECT_TRUE(editor()->isCropMode());

            driver.Softkey(1);
            controlsShown(driver, !hiddenBefore);
            EXPECT_TRUE(editor()->GetFormStyle() & Ui::Controls::FORM_STYLE_OPTIONKEY);
            driver.OptionKey();
            EXPECT_NE(driver.OpenMenu(), nullptr) << "the option key works again";
        });
    }
}

TEST_F(EditorCrop, TheFrameStaysOnThePictureWhileTheViewPansPinchesAndTurns)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/photo.jpg", 1600, 1200, BLUE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        tapOneHundredPercentButton(driver);
        enterCropMode(driver);
        const Rectangle frame(704, 440, 192, 320);
        ASSERT_EQ(cropRect(), frame);
        ASSERT_EQ(cropOnScreen(), Rectangle(24, 40, 192, 320));

        // Left of the left band: the view pans 16 picture pixels, the frame goes with the
        // picture.
        driver.PressMoveRelease(Point(5, 200), Point(15, 200));
        EXPECT_EQ(drawnView(), Rectangle(664, 400, 240, 400));
        EXPECT_EQ(cropRect(), frame);
        EXPECT_EQ(cropOnScreen(), Rectangle(40, 40, 192, 320));

        // Two fingers, the first put down on the left edge, zoom and leave the frame alone.
        driver.Pinch(Point(40, 200), Point(20, 200));
        EXPECT_LT(drawnView().width, 240);
        EXPECT_EQ(cropRect(), frame);
        EXPECT_TRUE(editor()->isCropMode());

        // Landscape starts at the whole picture, (-200, 0, 2000, 1200), five picture pixels to
        // a screen pixel; the frame is drawn there and its edges are taken there.
        driver.TurnDevice();
        driver.Settle();
        ASSERT_EQ(drawnView(), Rectangle(-200, 0, 2000, 1200));
        EXPECT_TRUE(editor()->isCropMode());
        EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_CROP"));
        EXPECT_EQ(cropRect(), frame);
        const Rectangle r = cropOnScreen();
        ASSERT_EQ(r, Rectangle(181, 88, 38, 64));
        const Point rightEdge(r.x + r.width, r.y + r.height / 2);
        driver.PressMoveRelease(rightEdge, Point(rightEdge.x + 4, rightEdge.y), 1);
        EXPECT_EQ(cropRect(), Rectangle(704, 440, 212, 320));
    });
}

TEST_F(EditorCrop, AFrameOnATurnedPictureIsRecordedInTheFilesOrientation)
{
    Driver driver;
    writeGradientPicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        chooseFromEditorMenu(driver, {"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE270"});
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
        ASSERT_EQ(editor()->getDisplayBmp()->GetWidth(), 300);
        enterCropMode(driver);
        ASSERT_EQ(cropRect(), Rectangle(30, 0, 240, 400));
        // 1.25 picture pixels to a screen pixel: four moves of 4 take the left edge 20 on.
        const Rectangle r = cropOnScreen();
        driver.PressMoveRelease(Point(r.x, r.y + r.height / 2), Point(r.x + 16, r.y + r.height / 2),
                                4);
        ASSERT_EQ(cropRect(), Rectangle(50, 0, 220, 400));
        driver.Softkey(0);
        ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
        ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_STD_CROP")));
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver) && !editorPopupShown(); }));
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 220);
        EXPECT_EQ(editor()->getDisplayBmp()->GetHeight(), 400);
        // Turned clockwise, the shown columns 50..269 are the file's rows 249..30 and the shown
        // rows are the file's columns.
        const LuStdSettings expected =
            recordWithCrop(Rectangle(0, 30, 400, 220), LuStdSettings::RF_ROTATE_CW);
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mFlipRotate, LuStdSettings::RF_ROTATE_CW);
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mNonReversible, expected.mNonReversible);
        expectToolPixels(driver, PHOTO, expected);
    });
}

TEST_F(EditorCrop, APictureOpenedWhileMarkingEndsTheMarkingAndResumingKeepsIt)
{
    struct Row
    {
        const char* answerKey;
        int width; // of the picture shown after the answer
        bool marking;
    };
    const Row rows[] = {{"IDS_STD_LOAD", 100, false}, {"IDS_STD_RESUME", 400, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answerKey);
        resetSettings();
        Driver driver;
        writePicture(driver.PicturesDir() + "/photo.jpg", 400, 300);
        writePicture(driver.PicturesDir() + "/second.jpg", 100, 80, "JPG", 2);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            enterCropMode(driver);
            const Rectangle frame = cropRect();
            drop(driver, driver.PicturesDir() + "/second.jpg");
            ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
            ASSERT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_STD_LOADRESUME"));
            ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr(row.answerKey)));
            ASSERT_TRUE(driver.WaitUntil([&] {
                return editorReady(driver) && !editorPopupShown() &&
                       editor()->getDisplayBmp()->GetWidth() == row.width;
            }));
            driver.Settle();
            ASSERT_EQ(editor()->isCropMode(), row.marking)
                << "the frame of the old picture would stay on the new one";
            EXPECT_EQ(softkeyText(SOFTKEY_0),
                      resText(row.marking ? "IDS_STD_CROP" : "IDS_STD_LOAD"));
            EXPECT_EQ(editor()->GetControl("IDC_BUTTON1")->GetShowState(), !row.marking);
            if (row.marking) {
                EXPECT_EQ(cropRect(), frame);
                return;
            }
            // The old frame belonged to the picture that is gone; a new one fits this one.
            enterCropMode(driver);
            EXPECT_EQ(cropRect(), Rectangle(0, 0, 100, 80));
        });
    }
}

// Crop mode needs more than 8 pixels each way of the working picture.
struct SmallPicture
{
    int w, h;
    bool crops;
};

void PrintTo(const SmallPicture& p, std::ostream* os)
{
    *os << p.w << " x " << p.h;
}

class EditorCropSmall : public ProgramTest, public testing::WithParamInterface<SmallPicture>
{};

TEST_P(EditorCropSmall, OnlyAPictureOfMoreThanEightPixelsEachWayIsMarked)
{
    const SmallPicture p = GetParam();
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/photo.jpg", p.w, p.h, BLUE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        chooseFromEditorMenu(driver, MARK_CROP);
        EXPECT_EQ(editor()->isCropMode(), p.crops);
        if (p.crops) {
            EXPECT_EQ(cropRect(), Rectangle(0, 0, p.w, p.h));
            return;
        }
        expectNote(driver, "IDS_STD_TOOSMALLTOCROP");
        EXPECT_FALSE(editor()->isCropMode());
        EXPECT_EQ(softkeyText(SOFTKEY_0), resText("IDS_STD_LOAD"));
    });
}

INSTANTIATE_TEST_SUITE_P(Sides, EditorCropSmall,
                         testing::Values(SmallPicture{8, 40, false}, SmallPicture{40, 8, false},
                                         SmallPicture{9, 9, true}),
                         [](const testing::TestParamInfo<SmallPicture>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });
