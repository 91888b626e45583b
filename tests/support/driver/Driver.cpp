/*
 * Plays a user for tests: points and key names become Qt events sent straight to the desktop
 * window, and pictures of the screen come back. The constructor sets up folders and program-wide
 * settings that the destructor takes back, so only one driver may live at a time. Run installs a
 * host whose main loop is the test's script, while StartScreen makes a host without a program.
 * Both leave it in mHost, through which gestures find the window, so one of them must come first.
 * Gestures end in Settle, so their effects are visible on return.
 */
#include "support/driver/Driver.h"

#include "platform/base/ArrayList.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/OptionMenu.h"
#include "support/TempDir.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cassert>

using Osp::Graphics::Point;
using Osp::Ui::Screen;

namespace {

constexpr int LONG_PRESS_HOLD_MS = 950; // past the mapping's 0.8 s

Driver* active = nullptr;

} // namespace

// The desktop host with the script as its main loop.
class Driver::ScriptHost : public Osp::Desktop::DesktopHost
{
public:
    ScriptHost(Driver& d, std::function<void()> script)
        : DesktopHost(d.mOptions.scale), mDriver(d), mScript(std::move(script))
    {}
    // Settles so that the events caused by showing the window are delivered before the script
    // starts.
    bool Show() override
    {
        DesktopHost::Show();
        mDriver.Settle();
        return true;
    }
    // Stands in for the event loop: events are delivered only while the script makes gestures,
    // waits or settles. Returning from the script ends the program, whether or not it asked to
    // quit.
    int Run() override
    {
        mScript();
        mDriver.Settle();
        return 0;
    }
    // Only notes the request; the script keeps running and can check it through QuitRequested.
    void Quit() override { mDriver.mQuit = true; }

private:
    Driver& mDriver;
    std::function<void()> mScript;
};

Driver::Driver() : Driver(Options()) {}

Driver::Driver(Options options) : mOptions(std::move(options)), mRoot(std::make_unique<TempDir>())
{
    assert(!active);
    active = this;
    EventLoop::Ensure();
    mPictures = mRoot->path() + "/pictures";
    mCard = mRoot->path() + "/card";
    mState = mRoot->path() + "/state";
    for (const std::string& d : {mPictures, mCard, mState})
        QDir().mkpath(QString::fromStdString(d));
    using Osp::Io::VirtualFolders;
    // Mounts are shared by the whole process, so any left from before go first.
    VirtualFolders::UnmountAll();
    VirtualFolders::Mount("/Media/Images", mPictures);
    if (mOptions.withCard) VirtualFolders::Mount("/Storagecard/Media/Images", mCard);
    VirtualFolders::Mount("/Res",
                          mOptions.resDir.empty() ? std::string(VERBELO_RES_DIR) : mOptions.resDir);
    VirtualFolders::SetStateDir(mState);
    Osp::App::Application::Settings().registryFile = mState + "/registry.sqlite";
}

Driver::~Driver()
{
    // The screen goes and its last events are delivered while the mounts and settings still stand.
    // The folders themselves go last, when mRoot is destroyed after this body.
    StopScreen();
    Settle();
    Osp::App::Application::Settings().registryFile.clear();
    Osp::Io::VirtualFolders::UnmountAll();
    Osp::Io::VirtualFolders::SetStateDir("");
    // The orientation is shared state as well; a test that turned the device must not hand it on
    // to the next one.
    Screen::SetDeviceOrientation(Osp::Ui::ORIENTATION_STATUS_PORTRAIT);
    active = nullptr;
}

Driver& Driver::Active()
{
    assert(active);
    return *active;
}

Osp::Base::result Driver::Run(Osp::App::ApplicationInstanceFactory factory,
                              const std::function<void()>& script)
{
    mQuit = false;
    auto host = std::make_unique<ScriptHost>(*this, script);
    // The application takes ownership of the host in the next line, so only a plain pointer stays
    // here, cleared once Execute is over.
    mHost = host.get();
    Osp::App::Application::SetHost(std::move(host));
    Osp::Base::String name("verbelo-test");
    Osp::Base::Collection::ArrayList args;
    args.Construct(1);
    args.Add(&name);
    const Osp::Base::result r = Osp::App::Application::Execute(factory, &args);
    // The list holds a pointer to a local string, so it must let go of it without deleting it.
    args.RemoveAll(false);
    mHost = nullptr;
    return r;
}

bool Driver::QuitRequested() const
{
    return mQuit;
}

void Driver::StartScreen()
{
    if (mScreenHost) return;
    mScreenHost = std::make_unique<Osp::Desktop::DesktopHost>(mOptions.scale);
    int argc = 0;
    // Kept outside the assert, since a build with NDEBUG would otherwise drop the calls and show
    // nothing.
    const bool ok = mScreenHost->Init(argc, nullptr) && mScreenHost->Show();
    assert(ok);
    (void)ok;
    mHost = mScreenHost.get();
    Settle();
}

void Driver::StopScreen()
{
    if (!mScreenHost) return;
    mScreenHost->Shutdown();
    mScreenHost.reset();
    mHost = nullptr;
}

Osp::Ui::Controls::Frame* Driver::GetFrame() const
{
    return mHost ? mHost->GetFrame() : nullptr;
}

Osp::Ui::Controls::Form* Driver::GetCurrentForm() const
{
    Osp::Ui::Controls::Frame* f = GetFrame();
    return f ? f->GetCurrentForm() : nullptr;
}

Osp::Desktop::DesktopWindow* Driver::GetWindow() const
{
    return mHost ? mHost->GetWindow() : nullptr;
}

// Sends one event to the widget under the point, in that widget's own coordinates. `button` is the
// one that changed and `buttons` those still down afterwards, so a release passes Qt::NoButton for
// the latter. At scale 2 the logical point (10, 20) becomes the physical (21, 41).
void Driver::sendMouse(int type, const Point& at, bool withCtrl, int buttons, int button)
{
    QWidget* window = GetWindow();
    assert(window);
    const int s = Screen::GetScale();
    // The middle of the logical pixel.
    const QPoint pos(at.x * s + s / 2, at.y * s + s / 2);
    // Looked up anew for each event, so a drag across widgets reaches whichever lies under the
    // pointer. Where no child covers the point, the window itself gets the event.
    QWidget* target = window->childAt(pos);
    if (!target) target = window;
    const QPointF local = target->mapFrom(window, pos);
    const QPointF global = window->mapToGlobal(pos);
    // Qt reports no changed button for a move; the held ones are in `buttons`.
    const Qt::MouseButton changed =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(button);
    QMouseEvent e(QEvent::Type(type), local, local, global, changed, Qt::MouseButtons(buttons),
                  withCtrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

void Driver::sendKey(int key, int modifiers)
{
    QWidget* window = GetWindow();
    assert(window);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(window, &release);
    Settle();
}

void Driver::sendKeyText(const char* keys, bool press, bool release)
{
    const QKeySequence sequence(QString::fromLatin1(keys), QKeySequence::PortableText);
    // One key combination only: "Ctrl+S" passes, while "Ctrl+K, Ctrl+S" counts two and stops here.
    assert(sequence.count() == 1);
    const QKeyCombination c = sequence[0];
    QWidget* window = GetWindow();
    assert(window);
    if (press) {
        QKeyEvent e(QEvent::KeyPress, c.key(), c.keyboardModifiers());
        QApplication::sendEvent(window, &e);
    }
    if (release) {
        QKeyEvent e(QEvent::KeyRelease, c.key(), c.keyboardModifiers());
        QApplication::sendEvent(window, &e);
    }
    Settle();
}

void Driver::Key(const char* keys)
{
    sendKeyText(keys, true, true);
}

void Driver::KeyDown(const char* keys)
{
    sendKeyText(keys, true, false);
}

void Driver::KeyUp(const char* keys)
{
    sendKeyText(keys, false, true);
}

void Driver::MiddleButton(const Point& at, bool down)
{
    sendMouse(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, false,
              down ? Qt::MiddleButton : Qt::NoButton, Qt::MiddleButton);
    Settle();
}

void Driver::Tap(const Point& at)
{
    sendMouse(QEvent::MouseButtonPress, at, false, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, false, Qt::NoButton);
    Settle();
}

void Driver::PressMoveRelease(const Point& from, const Point& to, int steps)
{
    sendMouse(QEvent::MouseButtonPress, from, false, Qt::LeftButton);
    // Multiplying before dividing keeps the path even and lands the last move exactly on `to`:
    // from x = 10 to 50 in 8 steps gives 15, 20 and so on up to 50. With no steps, only the press
    // and the release are sent.
    for (int i = 1; i <= steps; ++i)
        sendMouse(QEvent::MouseMove,
                  Point(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps),
                  false, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, to, false, Qt::NoButton);
    Settle();
}

void Driver::DoublePress(const Point& at)
{
    sendMouse(QEvent::MouseButtonPress, at, false, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, false, Qt::NoButton);
    // Qt delivers the second press of a double click as this event type in place of a plain press,
    // so the same is done here.
    sendMouse(QEvent::MouseButtonDblClick, at, false, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, false, Qt::NoButton);
    Settle();
}

void Driver::LongPress(const Point& at)
{
    sendMouse(QEvent::MouseButtonPress, at, false, Qt::LeftButton);
    QDeadlineTimer held(LONG_PRESS_HOLD_MS);
    // Events keep flowing during the hold, so timers in the program can fire while the button is
    // down. The limit of 3800 ms leaves a slow machine room beyond the 950 ms wanted.
    WaitUntil([&] { return held.hasExpired(); }, LONG_PRESS_HOLD_MS * 4);
    sendMouse(QEvent::MouseButtonRelease, at, false, Qt::NoButton);
    Settle();
}

void Driver::Pinch(const Point& from, const Point& to, int steps)
{
    // Ctrl is set on the press, the moves and the release alike, so that the whole drag counts as
    // a pinch.
    sendMouse(QEvent::MouseButtonPress, from, true, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        sendMouse(QEvent::MouseMove,
                  Point(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps),
                  true, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, to, true, Qt::NoButton);
    Settle();
}

void Driver::Wheel(const Point& at, int steps)
{
    QWidget* window = GetWindow();
    const int s = Screen::GetScale();
    const QPoint pos(at.x * s + s / 2, at.y * s + s / 2);
    QWidget* target = window->childAt(pos);
    if (!target) target = window;
    // Qt counts 120 units for one notch of a common wheel, so 2 steps send 240; a negative count
    // turns the wheel towards the user.
    QWheelEvent e(target->mapFrom(window, pos), window->mapToGlobal(pos), QPoint(),
                  QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
    Settle();
}

void Driver::Softkey(int index)
{
    sendKey(index == 0 ? Qt::Key_F1 : Qt::Key_F2, Qt::NoModifier);
}

void Driver::Back()
{
    sendKey(Qt::Key_Escape, Qt::NoModifier);
}

void Driver::OptionKey()
{
    sendKey(Qt::Key_F10, Qt::NoModifier);
}

void Driver::TurnDevice()
{
    sendKey(Qt::Key_L, Qt::ControlModifier);
}

void Driver::ScaleBy(int step)
{
    // Zero counts as a step down.
    sendKey(step > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
}

Osp::Ui::Controls::OptionMenu* Driver::OpenMenu() const
{
    QWidget* screen = Screen::GetWidget();
    if (!screen) return nullptr;
    // The screen's children may be other objects than control widgets, hence the cast. The first
    // visible one on the menu layer decides: if it is not an option menu, the answer is null.
    for (QObject* child : screen->children())
        if (auto* w = dynamic_cast<Osp::Ui::ControlWidget*>(child))
            if (w->owner.layer == Osp::Ui::Layer::Menu && w->isVisible())
                return dynamic_cast<Osp::Ui::Controls::OptionMenu*>(&w->owner.self);
    return nullptr;
}

bool Driver::ChooseMenuItem(const std::vector<Osp::Base::String>& captions)
{
    for (const Osp::Base::String& caption : captions) {
        // Fetched again for each caption, because the tap before may have changed the rows or
        // closed the menu. When a later caption is not found, the earlier taps have already taken
        // effect.
        Osp::Ui::Controls::OptionMenu* menu = OpenMenu();
        if (!menu) return false;
        int row = -1;
        for (int i = 0; i < menu->GetShownRowCount() && row < 0; ++i)
            if (menu->GetShownRowText(i) == caption) row = i;
        if (row < 0) return false;
        const Osp::Graphics::Rectangle r = menu->GetShownRowBounds(row);
        Tap(Point(r.x + r.width / 2, r.y + r.height / 2));
    }
    return true;
}

bool Driver::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return EventLoop::RunUntil(done, timeoutMs);
}

void Driver::Settle()
{
    // Several rounds: what one round delivers may post more (a redraw after an action, say).
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QImage Driver::ScreenImage() const
{
    QWidget* screen = Screen::GetWidget();
    if (!screen) return {};
    // A fixed format lets tests compare pixels whatever format the grab came in.
    return screen->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The caller owns the bitmap returned, and gets null when there is no screen.
Osp::Graphics::Bitmap* Driver::ScreenN() const
{
    const QImage physical = ScreenImage();
    const int s = Screen::GetScale();
    if (physical.isNull()) return nullptr;
    // Physical pixels left over at the right or bottom, fewer than one logical pixel, are dropped.
    const int w = physical.width() / s, h = physical.height() / s;
    auto bitmap = std::make_unique<Osp::Graphics::Bitmap>();
    if (Osp::Base::IsFailed(bitmap->Construct(Osp::Graphics::Dimension(w, h),
                                              Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)))
        return nullptr;
    Osp::Graphics::BufferInfo info;
    bitmap->Lock(info);
    // Each logical pixel is the average of its s × s physical ones.
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the pitch, which may be larger than the width in bytes.
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<uchar*>(info.pPixels) +
                                                     std::ptrdiff_t(y) * info.pitch);
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx) {
                    const QRgb p = physical.pixel(x * s + dx, y * s + dy);
                    sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
                }
            const int n = s * s;
            // The division rounds down: at scale 2, reds of 10, 10, 20 and 21 sum to 61 and give
            // 15. At scale 1 each pixel is copied as it is. The order of the shifts is that of an
            // ARGB8888 word.
            out[x] = std::uint32_t(sum[0] / n) << 24 | std::uint32_t(sum[1] / n) << 16 |
                     std::uint32_t(sum[2] / n) << 8 | std::uint32_t(sum[3] / n);
        }
    }
    bitmap->Unlock();
    return bitmap.release();
}
