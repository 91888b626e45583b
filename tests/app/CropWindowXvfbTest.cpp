// A crop made with real X events on the real program in a real window: the photo opens from
// the command line, the option menu marks a crop area, a drag moves the frame's left edge, the
// left soft key and OK crop, File > Save writes a new file; after a restart the stored edit is
// resumed. The test starts itself again under xvfb-run; it skips when xvfb-run or xdotool is
// missing.
#include "BrowserSteps.h"

#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "support/XvfbChild.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

constexpr int SCALE = 2; // the program's default window pixels per screen pixel

// The option menu stands on the soft keys (from y 360 up), 34 per row; row `i` of `n`.
Point menuRow(int i, int n)
{
    return Point(120, 360 - 34 * n + 34 * i + 17);
}

// The OK button of the editor's questions (a 200 x 200 popup at (20, 100)).
const Point QUESTION_OK(71, 281);

// The real `verbelo` in its window, and a person at it: clicks, drags and keys as real X
// events from xdotool, the window read back as a screenshot.
class ProgramWindow
{
public:
    explicit ProgramWindow(const QStringList& args)
    {
        mProgram.start(VERBELO_PROGRAM, args);
        if (!mProgram.waitForStarted()) return;
        for (int i = 0; i < 100 && mWindow.isEmpty(); ++i) {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--pid",
                                     QString::number(mProgram.processId())});
            search.waitForFinished();
            mWindow =
                QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
            if (mWindow.isEmpty()) QThread::msleep(100);
        }
    }
    ~ProgramWindow()
    {
        if (mProgram.state() == QProcess::NotRunning) return;
        mProgram.kill();
        mProgram.waitForFinished();
    }

    bool found() const { return !mWindow.isEmpty(); }
    std::string errors() { return mProgram.readAllStandardError().toStdString(); }

    QImage shot() const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(mWindow.toULongLong())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The pixel at a screen point, in the middle of its window pixels.
    QRgb pixel(const QImage& shot, const Point& at) const
    {
        return shot.pixel(at.x * SCALE + SCALE / 2, at.y * SCALE + SCALE / 2);
    }
    // Polls the window until `done` holds for a screenshot; when it never does, the last one
    // is kept as `name` for a person to look at.
    bool waitFor(const char* name, const std::function<bool(const QImage&)>& done)
    {
        QImage image;
        bool ok = false;
        for (int i = 0; i < 100 && !ok; ++i) {
            image = shot();
            ok = done(image);
            if (!ok) QThread::msleep(100);
        }
        if (!ok) {
            const QString file = QDir::temp().filePath(QString("verbelo-crop-%1.png").arg(name));
            image.save(file);
            std::printf("screenshot: %s\n", qPrintable(file));
        }
        return ok;
    }

    void key(const char* name) { xdotool({"windowfocus", "--sync", mWindow, "key", name}); }
    void click(const Point& at)
    {
        xdotool({"mousemove", "--window", mWindow, x(at), y(at), "click", "1"});
    }
    // Down at `from`, through the points of `way`, up at the last one.
    void drag(const Point& from, const std::vector<Point>& way)
    {
        QStringList args = {"mousemove", "--window", mWindow, x(from), y(from), "mousedown", "1"};
        for (const Point& p : way)
            args << "mousemove"
                 << "--window" << mWindow << x(p) << y(p);
        args << "mouseup"
             << "1";
        xdotool(args);
    }

    // SIGTERM, which the program answers by ending in order; its exit code, -1 when it does
    // not end.
    int stop()
    {
        ::kill(pid_t(mProgram.processId()), SIGTERM);
        if (!mProgram.waitForFinished(10000)) return -1;
        return mProgram.exitStatus() == QProcess::NormalExit ? mProgram.exitCode() : -1;
    }

private:
    static QString x(const Point& at) { return QString::number(at.x * SCALE + SCALE / 2); }
    static QString y(const Point& at) { return QString::number(at.y * SCALE + SCALE / 2); }
    static void xdotool(const QStringList& args)
    {
        QProcess p;
        p.start("xdotool", args);
        p.waitForFinished();
    }

    QProcess mProgram;
    QString mWindow;
};

bool isDark(QRgb p)
{
    return qGray(p) < 30;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The 220 x 300 crop is smaller than the screen: at 100 %, centred in columns 10..229 and rows
// 50..349, where the whole photo has black above it and none at its sides.
std::function<bool(const QImage&)> showsCrop(const ProgramWindow& w)
{
    return [&w](const QImage& s) {
        return !isDark(w.pixel(s, Point(120, 80))) && isDark(w.pixel(s, Point(5, 200))) &&
               !isRed(w.pixel(s, Point(84, 200)));
    };
}

// The mean difference of the two pictures' channels, every other pixel.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2, n += 3) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / n;
}

} // namespace

TEST(CropWindowXvfb, ACropMarkedWithTheMouseIsSavedAndResumedAfterARestart)
{
    RUN_UNDER_XVFB("CropWindowXvfb.*");
    EventLoop::Ensure(); // a Qt application of our own, for the screenshots
    TempDir dir;
    const QString pictures = QString::fromStdString(dir.file("pictures"));
    const QString state = QString::fromStdString(dir.file("state"));
    writePicture(dir.file("pictures/photo.jpg"), 400, 300, "JPG", 3);

    QString saved;
    {
        ProgramWindow w({"--pictures", pictures, "--state", state, pictures + "/photo.jpg"});
        ASSERT_TRUE(w.found()) << w.errors();
        // The whole photo: (0, -183, 400, 667) on the 240 x 400 screen, rows 110..290.
        ASSERT_TRUE(w.waitFor("opened", [&](const QImage& s) {
            return !isDark(w.pixel(s, Point(12, 200))) && isDark(w.pixel(s, Point(120, 80)));
        })) << "the editor does not show the photo";
        QThread::msleep(300); // the overlay follows the picture

        // Six items in the menu, nine under Non-reversible; Mark crop area is the second.
        QImage before = w.shot();
        w.key("F10");
        ASSERT_TRUE(w.waitFor("menu", [&](const QImage& s) {
            return w.pixel(s, menuRow(1, 6)) != w.pixel(before, menuRow(1, 6));
        }));
        before = w.shot();
        w.click(menuRow(1, 6));
        ASSERT_TRUE(w.waitFor("submenu", [&](const QImage& s) {
            return w.pixel(s, Point(120, 70)) != w.pixel(before, Point(120, 70));
        }));
        w.click(menuRow(1, 9));
        // The frame (40, 0, 320, 300) of the photo is drawn at (24, 110, 192, 180).
        ASSERT_TRUE(w.waitFor("marking", [&](const QImage& s) {
            return isRed(w.pixel(s, Point(24, 200))) && isRed(w.pixel(s, Point(215, 200)));
        })) << "no crop frame";

        // 5 picture pixels to 3 screen pixels: the left edge goes 100 to the right in moves of
        // 15, which come out even however the moves are merged.
        w.drag(Point(24, 200), {{39, 200}, {54, 200}, {69, 200}, {84, 200}});
        ASSERT_TRUE(w.waitFor("dragged", [&](const QImage& s) {
            return isRed(w.pixel(s, Point(84, 200))) && !isRed(w.pixel(s, Point(24, 200)));
        })) << "the left edge did not follow the mouse";

        before = w.shot();
        w.key("F1");
        ASSERT_TRUE(w.waitFor("asked", [&](const QImage& s) {
            return w.pixel(s, Point(120, 130)) != w.pixel(before, Point(120, 130));
        })) << "no question";
        w.click(QUESTION_OK);
        ASSERT_TRUE(w.waitFor("cropped", showsCrop(w))) << "not cropped";

        before = w.shot();
        w.key("F10");
        ASSERT_TRUE(w.waitFor("menu-again", [&](const QImage& s) {
            return w.pixel(s, menuRow(0, 6)) != w.pixel(before, menuRow(0, 6));
        }));
        before = w.shot();
        w.click(menuRow(0, 6));
        // File's three sub-items leave the upper rows of the menu free again.
        ASSERT_TRUE(w.waitFor("file-menu", [&](const QImage& s) {
            return w.pixel(s, menuRow(0, 6)) != w.pixel(before, menuRow(0, 6));
        }));
        w.click(menuRow(0, 3)); // Save
        for (int i = 0; i < 100 && saved.isEmpty(); ++i) {
            for (const QString& name : QDir(pictures).entryList({"*.jpg"}, QDir::Files))
                if (name != "photo.jpg" && !QImage(pictures + "/" + name).isNull())
                    saved = pictures + "/" + name;
            if (saved.isEmpty()) QThread::msleep(100);
        }
        EXPECT_EQ(w.stop(), 0);
    }
    ASSERT_FALSE(saved.isEmpty()) << "nothing saved beside the photo";
    const QImage result(saved);
    ASSERT_EQ(result.size(), QSize(220, 300));
    const QImage original = QImage(pictures + "/photo.jpg").convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(meanDifference(result.convertToFormat(QImage::Format_RGB32),
                             original.copy(140, 0, 220, 300)),
              1.0)
        << "the marked part of the photo (a few pixels off differ by 2 and more)";
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = savedFile.readAll();
    savedFile.close();

    // The edit was stored as it was made.
    {
        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(dir.file("state/registry.sqlite")), Base::E_SUCCESS);
        LuFunctions::LuStdSettings stored;
        ASSERT_TRUE(LuFunctions::settingsLoad(stored, reg));
        EXPECT_EQ(stored.mPath, "/Media/Images/photo.jpg");
        Base::Collection::QueueT<Rectangle> crop;
        crop.Enqueue(Rectangle(140, 0, 220, 300));
        EXPECT_EQ(stored.mNonReversible, crop);
    }

    // Started again, the editor offers the edit; resumed, it shows the cropped photo.
    ProgramWindow w({"--pictures", pictures, "--state", state});
    ASSERT_TRUE(w.found()) << w.errors();
    ASSERT_TRUE(w.waitFor("restarted", [&](const QImage& s) {
        return !isDark(w.pixel(s, Point(120, 110))); // the question's title bar
    })) << "no question to resume";
    w.click(QUESTION_OK);
    ASSERT_TRUE(w.waitFor("resumed", showsCrop(w))) << "the cropped photo is not shown";
    EXPECT_EQ(w.stop(), 0);
    QFile again(saved);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), savedBytes) << "the saved file stays as it was";
}
