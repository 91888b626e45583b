// The program in a real window on a real X server: the real executable starts and ends in
// order on a signal, and a person's clicks (real X events) walk into a folder whose
// thumbnails then show on the screenshot. The test starts itself again under xvfb-run; it
// skips when xvfb-run or xdotool is missing.
#include "BrowserSteps.h"

#include "platform/app/AppRegistry.h"
#include "platform/desktop/DesktopWindow.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/XvfbChild.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <filesystem>

using namespace Osp;

namespace {

// Kept for a person to look at; never written into the source tree.
const char* SCREENSHOT = "verbelo-browser-screenshot.png";

// Distinct colours in a rectangle of the screenshot: a thumbnail has many, a blank cell one.
int coloursIn(const QImage& image, const QRect& r)
{
    QList<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (!seen.contains(image.pixel(x, y)) && seen.size() < 200)
                seen.push_back(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

TEST(VerbeloWindowXvfb, TheProgramStartsAndEndsInOrderOnASignal)
{
    RUN_UNDER_XVFB("VerbeloWindowXvfb.TheProgramStarts*");
    TempDir dir;
    std::filesystem::create_directories(dir.file("pictures"));
    QProcess program;
    program.start(VERBELO_PROGRAM, {"--pictures", QString::fromStdString(dir.file("pictures")),
                                    "--state", QString::fromStdString(dir.file("state"))});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_FALSE(program.waitForFinished(1500))
        << "still running: " << program.readAllStandardError().toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    App::AppRegistry reg;
    ASSERT_EQ(reg.Construct(dir.file("state/registry.sqlite")), Base::E_SUCCESS);
    Base::String last;
    EXPECT_EQ(reg.Get("verLASTFORM", last), Base::E_SUCCESS);
    EXPECT_EQ(last, "fileForm");
}

TEST(VerbeloWindowXvfb, ClicksWalkIntoAFolderWhoseThumbnailsShow)
{
    RUN_UNDER_XVFB("VerbeloWindowXvfb.Clicks*");
    resetSettings();
    LuFileForm::mStaticShowModeHint = false;
    Driver::Options options;
    options.scale = 2;
    Driver driver(options);
    for (unsigned i = 0; i < 4; ++i)
        writePicture(driver.PicturesDir() + "/Trip/picture" + std::to_string(i) + ".jpg", 160, 120,
                     "JPG", i + 1);
    const Base::result r = driver.Run(Verbelo::CreateInstance, [&] {
        QWidget* window = driver.GetWindow();
        ASSERT_TRUE(driver.WaitUntil([&] { return window->isVisible() && browserShown(driver); }));
        driver.WaitUntil([] { return false; }, 300); // the server without a window manager maps it
        const int s = 2;
        for (const char* title : {"/Media/Images", "/Media/Images/Trip"}) {
            const Graphics::Point item = itemCentre(0);
            XvfbChild::Click(*window, item.x * s, item.y * s);
            ASSERT_TRUE(
                driver.WaitUntil([&] { return fileForm()->GetTitleText() == title; }, 20000))
                << title;
        }
        ASSERT_TRUE(waitForIcons(driver));
        driver.WaitUntil([] { return false; }, 300);
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(window->winId())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.size(), QSize(480, 800));
        const QString file = QDir::temp().filePath(SCREENSHOT);
        EXPECT_TRUE(shot.save(file));
        std::printf("screenshot: %s\n", qPrintable(file));
        for (int i = 0; i < 4; ++i) {
            const Graphics::Point c = itemCentre(i);
            // The picture: 76 x 57 in the middle of the cell.
            EXPECT_GT(coloursIn(shot, QRect((c.x - 30) * s, (c.y - 20) * s, 60 * s, 40 * s)), 3)
                << "item " << i;
            // Its caption, sharp at the window's resolution: bright green text under the cell.
            const QRect caption((c.x - 38) * s, (c.y + 40) * s, 76 * s, 12 * s);
            int green = 0;
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                for (int x = caption.left(); x <= caption.right(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    green += qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
                }
            EXPECT_GT(green, 40) << "caption of item " << i;
        }
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}

TEST(VerbeloWindowXvfb, APictureOnTheCommandLineOpensAndTheSliderBrightensIt)
{
    RUN_UNDER_XVFB("VerbeloWindowXvfb.APictureOnTheCommandLine*");
    EventLoop::Ensure(); // a Qt application of our own, for the screenshots
    TempDir dir;
    writePicture(dir.file("pictures/photo.jpg"), 640, 480, "JPG", 3);
    QProcess program;
    program.start(VERBELO_PROGRAM, {"--state", QString::fromStdString(dir.file("state")),
                                    QString::fromStdString(dir.file("pictures/photo.jpg"))});
    ASSERT_TRUE(program.waitForStarted());
    // The program's window, found by its process.
    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        QProcess search;
        search.start("xdotool",
                     {"search", "--onlyvisible", "--pid", QString::number(program.processId())});
        search.waitForFinished();
        window = QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
        if (window.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    const auto shot = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window.toULongLong())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // The picture fills the width: 640 x 480 fitted into 240 wide is 180 high, centred.
    const QRect picture(40, 300, 400, 200); // physical pixels at scale 2, clear of the overlay
    const auto meanGrey = [&](const QImage& image) {
        double sum = 0;
        for (int y = picture.top(); y <= picture.bottom(); y += 4)
            for (int x = picture.left(); x <= picture.right(); x += 4)
                sum += qGray(image.pixel(x, y));
        return sum / ((picture.width() / 4 + 1) * (picture.height() / 4 + 1));
    };
    QImage before;
    // Until the editor shows the picture with its slider (the knob of value 100 at x 135),
    // and then a moment more for the overlay that follows the picture.
    const auto editorShown = [&](const QImage& image) {
        const QRgb knob = image.pixel(270, 672);
        return meanGrey(image) > 40 && qRed(knob) < 40 && qBlue(knob) > 140;
    };
    for (int i = 0; i < 200 && !editorShown(before = shot()); ++i) QThread::msleep(100);
    ASSERT_TRUE(editorShown(before)) << "the editor does not show the picture";
    QThread::msleep(500);
    before = shot();
    before.save(QDir::temp().filePath("verbelo-editor-before.png"));
    // Drag the slider's knob (value 100, at x 125..144 of the screen) to the right.
    QProcess drag;
    drag.start("xdotool", {"mousemove", "--window", window, "270", "672", "mousedown", "1",
                           "mousemove", "--window", window, "290", "672", "mousemove", "--window",
                           window, "310", "672", "mouseup", "1"});
    drag.waitForFinished();
    QImage after;
    for (int i = 0; i < 50; ++i) {
        QThread::msleep(100);
        after = shot();
        if (meanGrey(after) > meanGrey(before) + 5) break;
    }
    after.save(QDir::temp().filePath("verbelo-editor-after.png"));
    std::printf("screenshots: %s, %s\n",
                qPrintable(QDir::temp().filePath("verbelo-editor-before.png")),
                qPrintable(QDir::temp().filePath("verbelo-editor-after.png")));
    EXPECT_GT(meanGrey(after), meanGrey(before) + 5) << "brighter after the slider moved right";
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
