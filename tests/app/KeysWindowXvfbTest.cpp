// The desktop's keys as real X key events on a real X server: Space held in the editor shows the
// picture without its brightness until it is let go, and Ctrl+O goes to the browser. The test
// starts itself again under xvfb-run; it skips when xvfb-run or xdotool is missing.
#include "EditorViewSteps.h"

#include "support/XvfbChild.h"
#include "widgets/LuSlider.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Osp;
using Graphics::Point;

TEST(KeysWindowXvfb, SpaceShowsTheOriginalAndCtrlOGoesToTheBrowser)
{
    RUN_UNDER_XVFB("KeysWindowXvfb.*");
    resetSettings();
    Driver::Options options;
    options.scale = 2;
    Driver driver(options);
    const QColor colour(90, 110, 130);
    writeSolidPicture(driver.PicturesDir() + "/solid.jpg", 300, 200, colour);
    runFromBrowser(driver, [&] {
        QWidget* window = driver.GetWindow();
        ASSERT_TRUE(driver.WaitUntil([&] { return window->isVisible(); }));
        driver.WaitUntil([] { return false; }, 300); // the server without a window manager maps it
        openPicture(driver);
        const Graphics::Rectangle s = editor()->getSlider()->GetBounds();
        driver.PressMoveRelease(Point(135, s.y + s.height / 2), Point(185, s.y + s.height / 2));
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));

        // What the X server shows at the picture point, in the window's physical pixels.
        const auto shown = [&] {
            driver.Settle();
            const QImage shot =
                QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            return QColor(shot.pixel(onPicture().x * 2, onPicture().y * 2));
        };
        const auto shows = [&](const QColor& wanted) {
            return driver.WaitUntil([&] { return isColour(shown().rgb(), wanted); }, 5000);
        };
        ASSERT_FALSE(isColour(shown().rgb(), colour)) << "brighter than the picture";
        const QColor brighter = shown();

        XvfbChild::Key(*window, "keydown", "space");
        EXPECT_TRUE(shows(colour)) << shown().name().toStdString();
        XvfbChild::Key(*window, "keyup", "space");
        EXPECT_TRUE(shows(brighter)) << shown().name().toStdString();

        XvfbChild::Key(*window, "key", "ctrl+o");
        EXPECT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }, 5000));
    });
}
