// The editor's view as a person changes it: the home view of pictures large and small in both
// orientations, the 100 % view, panning with one finger, pinching with two, double and long
// presses, and turning the device.
#include "EditorViewSteps.h"

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

using EditorView = ProgramTest;

} // namespace

TEST_F(EditorView, HomeViewShowsTheWholePictureOrASmallOneAtOneHundredPercent)
{
    struct Row
    {
        int w, h;
        Rectangle portrait, landscape;
    };
    const Row rows[] = {
        // The form (240 × 400) is narrower than the picture: full width, centred in height.
        {1600, 1200, {0, -733, 1600, 2667}, {-200, 0, 2000, 1200}},
        // Smaller than the form both ways: 100 %, centred.
        {100, 80, {-70, -160, 240, 400}, {-150, -80, 400, 240}},
        // As wide as the landscape form: no longer smaller, so the whole picture again.
        {400, 300, {0, -183, 400, 667}, {-50, 0, 500, 300}},
        // Exactly the form's shape.
        {480, 800, {0, 0, 480, 800}, {-426, 0, 1333, 800}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", row.w, row.h);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            EXPECT_EQ(drawnView(), row.portrait);
            driver.TurnDevice();
            driver.Settle();
            EXPECT_EQ(editor()->GetWidth(), 400);
            EXPECT_EQ(drawnView(), row.landscape);
        });
    }
}

TEST_F(EditorView, OneHundredPercentCentresThePictureAndGoesBackToTheRememberedView)
{
    const Rectangle home(0, -733, 1600, 2667), centred(680, 400, 240, 400);
    // The button and the menu item are the same command.
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "menu" : "button");
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
        runFromBrowser(driver, [&] {
            const auto oneHundred = [&] {
                if (fromMenu)
                    chooseFromMenu(driver, {"IDS_VIEW", "IDS_STD_ZOOM100"});
                else
                    tapOneHundredPercentButton(driver);
            };
            openPicture(driver);
            ASSERT_EQ(drawnView(), home);
            oneHundred();
            EXPECT_EQ(drawnView(), centred);
            // Already at 100 %: a pan there stays, and the command leaves it.
            driver.PressMoveRelease(onPicture(), onPicture(10, 0));
            const Rectangle panned(664, 400, 240, 400);
            EXPECT_EQ(drawnView(), panned);
            oneHundred();
            EXPECT_EQ(drawnView(), panned);
            // From the whole picture, 100 % goes back to the view remembered by the double press.
            driver.DoublePress(onPicture());
            EXPECT_EQ(drawnView(), home);
            oneHundred();
            EXPECT_EQ(drawnView(), panned);
        });
    }
}

TEST_F(EditorView, DragPansOneAndSixTenthsTimesTheFingerAndStopsAtThePicturesEdges)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 300, 500);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        // The whole picture fills the form exactly: nothing to pan either way.
        ASSERT_EQ(drawnView(), Rectangle(0, 0, 300, 500));
        driver.PressMoveRelease(onPicture(), onPicture(30, 30));
        EXPECT_EQ(drawnView(), Rectangle(0, 0, 300, 500));

        tapOneHundredPercentButton(driver);
        ASSERT_EQ(drawnView(), Rectangle(30, 50, 240, 400));
        // One after the other: the finger's way in screen pixels, where the view then is.
        struct Row
        {
            Point by;
            Point viewAt;
        };
        const Row rows[] = {
            {{10, 0}, {14, 50}},   // 16 picture pixels the other way: the picture follows
            {{10, 0}, {0, 50}},    // would be -2: stops at the left edge
            {{-50, 0}, {60, 50}},  // would be 80: stops at the right edge (300 - 240)
            {{0, 10}, {60, 34}},   //
            {{0, -40}, {60, 98}},  //
            {{0, -10}, {60, 100}}, // would be 114: stops at the bottom edge (500 - 400)
            {{5, 5}, {52, 92}},    // 8 each way
            {{-3, 3}, {57, 87}},   // 4.8 rounds away from zero to 5
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "by " << row.by.x << ", " << row.by.y);
            driver.PressMoveRelease(onPicture(), onPicture(row.by.x, row.by.y));
            EXPECT_EQ(drawnView(), Rectangle(row.viewAt.x, row.viewAt.y, 240, 400));
        }
    });
}

TEST_F(EditorView, ManySmallMovesPanAsFarAsOneLongMove)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        tapOneHundredPercentButton(driver);
        // Zoomed further in from row to row: at the last ones a screen pixel is a fraction of
        // a picture pixel, so every small move alone rounds to nothing.
        struct Row
        {
            int wheelSteps;
            Point by;
        };
        const Row rows[] = {{0, {37, 0}}, {0, {-21, 13}}, {12, {40, -30}}, {14, {-45, 25}}};
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "after " << row.wheelSteps << " more steps in, by "
                                            << row.by.x << ", " << row.by.y);
            wheel(driver, row.wheelSteps);
            const Rectangle start = drawnView();
            const Point from = onPicture(), to = onPicture(row.by.x, row.by.y);
            driver.PressMoveRelease(from, to, 1);
            const Rectangle longMove = drawnView();
            EXPECT_NE(longMove, start);
            driver.PressMoveRelease(to, from, 1);
            ASSERT_EQ(drawnView(), start) << "the way back";
            driver.PressMoveRelease(from, to, std::max(std::abs(row.by.x), std::abs(row.by.y)));
            EXPECT_EQ(drawnView(), longMove) << "in one-pixel moves";
            driver.PressMoveRelease(to, from, 1);
        }
    });
}

TEST_F(EditorView, DoublePressTogglesBetweenTheWholePictureAndTheLastOtherView)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Rectangle home = drawnView();
        // Nothing remembered yet: the whole picture stays.
        driver.DoublePress(onPicture());
        EXPECT_EQ(drawnView(), home);

        tapOneHundredPercentButton(driver);
        const Rectangle oneHundred = drawnView();
        driver.DoublePress(onPicture());
        EXPECT_EQ(drawnView(), home);
        driver.DoublePress(onPicture());
        EXPECT_EQ(drawnView(), oneHundred);

        wheel(driver, 3);
        const Rectangle zoomed = drawnView();
        ASSERT_LT(zoomed.width, oneHundred.width);
        driver.DoublePress(onPicture());
        EXPECT_EQ(drawnView(), home);
        driver.DoublePress(onPicture());
        EXPECT_EQ(drawnView(), zoomed);
    });
}

TEST_F(EditorView, FirstTwoFingerMoveOnlyRecordsTheFingers)
{
    // A wheel step puts two fingers 60 pixels apart and moves one, then the other, 6 pixels
    // out (in: 5 in): only the second move finds recorded positions, a ratio of 66 / 72 (in:
    // 55 / 50).
    struct Row
    {
        int step;
        Rectangle view;
    };
    const Row rows[] = {
        // 1600 x 0.9167 = 1466.7 rounds to 1467, shrunk to an even step of 134 pixels; the
        // height follows in the form's shape, 1466 x 400 / 240 = 2443.3.
        {1, {67, -621, 1466, 2443}},
        // Widened by 1.1 it sticks out on all four sides: the whole picture.
        {-1, {0, -733, 1600, 2667}},
    };
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.step);
            wheel(driver, row.step);
            EXPECT_EQ(drawnView(), row.view);
        }
    });
}

TEST_F(EditorView, FingersMeetingAtOnePointChangeNothing)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Rectangle home = drawnView();
        // Ctrl + drag mirrors the second finger about the screen's centre (120, 200): the
        // fingers start 20 pixels apart, the first move is recorded, the second brings them
        // together, a ratio without meaning.
        driver.Pinch(Point(120, 190), Point(120, 200), 1);
        EXPECT_EQ(drawnView(), home);
        wheel(driver, 1);
        EXPECT_EQ(drawnView(), Rectangle(67, -621, 1466, 2443)) << "pinching goes on as before";
    });
}

TEST_F(EditorView, PinchInStopsAtAnEightPixelViewAroundTheSameCentre)
{
    struct Row
    {
        int w, h;
    };
    for (const Row& row : {Row{100, 80}, Row{1600, 1200}}) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", row.w, row.h);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            const Rectangle home = drawnView();
            // Ctrl + drag mirrors the second finger about the screen's centre (120, 200): the
            // fingers spread from 10 to 300 pixels apart; wheel steps do the rest.
            driver.Pinch(Point(120, 195), Point(120, 50));
            const Rectangle pinched = drawnView();
            EXPECT_LT(pinched.width, home.width / 4);
            wheel(driver, 60);
            const Rectangle limit = drawnView();
            EXPECT_GE(limit.width, 8);
            EXPECT_LE(limit.width, 9);
            EXPECT_GE(limit.height, 8);
            // The form's shape, and the centre where it was (halves of odd sizes aside).
            EXPECT_NEAR(limit.height, limit.width * 400.0 / 240.0, 1.5);
            EXPECT_NEAR(limit.x + limit.width / 2.0, home.x + home.width / 2.0, 1.0);
            EXPECT_NEAR(limit.y + limit.height / 2.0, home.y + home.height / 2.0, 1.0);
            wheel(driver, 1);
            EXPECT_EQ(drawnView(), limit);
        });
    }
}

TEST_F(EditorView, PinchOutEndsAtTheWholePictureOrAtOneHundredPercent)
{
    struct Row
    {
        int w, h;
        Rectangle end;
    };
    const Row rows[] = {
        {1600, 1200, {0, -733, 1600, 2667}},
        {400, 300, {0, -183, 400, 667}},
        // Smaller than the form: never shown below 100 % once the view covers the form.
        {100, 80, {-70, -160, 240, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        resetSettings(); // each run is a new process with its own state
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", row.w, row.h);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            wheel(driver, 12);
            // Off the centre towards a corner, so that the zoom out has to push the view back.
            driver.PressMoveRelease(onPicture(), onPicture(-40, -60));
            ASSERT_LT(drawnView().width, row.end.width);
            // Fingers closing from 240 to 20 pixels apart about the screen's centre.
            driver.Pinch(Point(120, 80), Point(120, 190));
            EXPECT_EQ(drawnView(), row.end);
            // Further out changes nothing.
            wheel(driver, -3);
            EXPECT_EQ(drawnView(), row.end);
        });
    }
}

TEST_F(EditorView, LongPressHidesAndShowsTheControlsAndTheOverlay)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Ui::Control* button = editor()->GetControl("IDC_BUTTON1");
        ASSERT_NE(button, nullptr);
        // The histogram's white frame begins at (5, 5); the picture starts lower down.
        for (bool shown : {false, true}) {
            SCOPED_TRACE(shown ? "shown again" : "hidden");
            const Rectangle view = drawnView();
            driver.LongPress(onPicture());
            EXPECT_EQ(button->GetShowState(), shown);
            EXPECT_EQ(screen(driver).pixel(5, 5) == qRgb(255, 255, 255), shown);
            EXPECT_EQ(drawnView(), view) << "the picture stays where it was";
        }
    });
}

TEST_F(EditorView, TurningTheDeviceKeepsTheViewOfEachOrientation)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1600, 1200);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        tapOneHundredPercentButton(driver);
        driver.PressMoveRelease(onPicture(), onPicture(-20, 10));
        const Rectangle portrait = drawnView();
        ASSERT_EQ(portrait, Rectangle(712, 384, 240, 400));

        driver.TurnDevice();
        driver.Settle();
        EXPECT_EQ(drawnView(), Rectangle(-200, 0, 2000, 1200)) << "landscape starts at home";
        tapOneHundredPercentButton(driver);
        const Rectangle landscape = drawnView();
        ASSERT_EQ(landscape, Rectangle(600, 480, 400, 240));

        driver.TurnDevice();
        driver.Settle();
        EXPECT_EQ(drawnView(), portrait);
        // A drag after turning pans from the new press, in the new orientation's view.
        driver.PressMoveRelease(onPicture(), onPicture(10, 0));
        EXPECT_EQ(drawnView(), Rectangle(696, 384, 240, 400));
        driver.TurnDevice();
        driver.Settle();
        EXPECT_EQ(drawnView(), landscape);
    });
}
