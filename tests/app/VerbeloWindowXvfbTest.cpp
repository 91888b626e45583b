// The program in a real window on a real X server: the real executable starts and ends in
// order on a signal, and a person's clicks (real X events) walk into a folder whose
// thumbnails then show on the screenshot. The test starts itself again under xvfb-run; it
// skips when xvfb-run or xdotool is missing.
#include "BrowserSteps.h"

#include "platform/app/AppRegistry.h"
#include "platform/desktop/DesktopWindow.h"
#include "support/TempDir.h"
#include "support/XvfbChild.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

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
    switch (XvfbChild::RunUnderXvfb("VerbeloWindowXvfb.TheProgramStarts*")) {
    case XvfbChild::Where::Unavailable:
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    case XvfbChild::Where::Parent:
        return;
    case XvfbChild::Where::Child:
        break;
    }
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
    switch (XvfbChild::RunUnderXvfb("VerbeloWindowXvfb.Clicks*")) {
    case XvfbChild::Where::Unavailable:
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    case XvfbChild::Where::Parent:
        return;
    case XvfbChild::Where::Child:
        break;
    }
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
