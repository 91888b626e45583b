/*
 * Runs the program in the calling process by giving Application::Execute a host whose Run calls a
 * script, then offers that script ways to find forms, send mouse events and wait. A file-level
 * pointer to the host links the two halves: RunVerbelo sets it before Execute and clears it
 * afterwards, and the lookups and mouse calls go through it. MountFolders and PrepareRegistry set
 * up the folders and settings a run uses. Input is delivered synchronously, while its queued
 * consequences need WaitFor or Settle to turn the event loop.
 */
#include "InProcessVerbelo.h"

#include "app/LuFormNames.h"
#include "app/Verbelo.h"
#include "forms/LuFileForm.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/ArrayList.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Frame.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

using namespace Osp;
using Base::String;

namespace bench {

namespace {

// Lets the watchdog be seen while the loop sleeps.
constexpr int kWatchdogTickMs = 20;

// The desktop host with a script as its main loop: the program ends in order when it returns.
class ScriptHost : public Desktop::DesktopHost
{
public:
    explicit ScriptHost(std::function<void()> script)
        : DesktopHost(kDesktopScale), mScript(std::move(script))
    {}
    int Run() override
    {
        mScript();
        return 0;
    }
    void Quit() override {} // the script decides when the program ends

private:
    std::function<void()> mScript;
};

// Borrowed, not owned: RunVerbelo moves the host itself into Application.
ScriptHost* gHost = nullptr;

} // namespace

Base::result RunVerbelo(const std::function<void()>& script)
{
    auto host = std::make_unique<ScriptHost>(script);
    gHost = host.get();
    App::Application::SetHost(std::move(host));
    String name("verbelo");
    Base::Collection::ArrayList args;
    args.Construct(1);
    args.Add(&name);
    const Base::result r = App::Application::Execute(Verbelo::CreateInstance, &args);
    // The argument is a String on this stack, so false takes it off the list without deleting it.
    args.RemoveAll(false);
    gHost = nullptr;
    return r;
}

Desktop::DesktopHost* Host()
{
    return gHost;
}

Ui::Controls::Form* CurrentForm()
{
    Ui::Controls::Frame* frame = gHost ? gHost->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

// Looks the form up by name in the frame, so it is found even while another form is current;
// Listed therefore compares it with CurrentForm.
LuFileForm* FileForm()
{
    Ui::Controls::Frame* frame = gHost ? gHost->GetFrame() : nullptr;
    return frame ? dynamic_cast<LuFileForm*>(frame->GetControl(LuFormNames::FILE_FORM)) : nullptr;
}

bool Shows(QWidget* widget, const Ui::Control* control)
{
    const Ui::Control::Impl* impl = widget ? Ui::ControlOf(widget) : nullptr;
    // Climbs from the widget's control through its parents until it meets the wanted one; a null
    // on either side ends in false.
    for (const Ui::Control* c = impl ? &impl->self : nullptr; c && control;
         c = Ui::Control::Impl::Of(*c).parent)
        if (c == control) return true;
    return false;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(kWatchdogTickMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Settle()
{
    // Further passes pick up work that earlier ones led to, but none waits, so a worker's later
    // answer needs WaitFor.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SendMouse(QEvent::Type type, const Graphics::Point& at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
{
    QWidget* window = gHost->GetWindow();
    // At scale 2, logical x 10 covers pixels 20 and 21 and becomes 10 * 2 + 1 = 21.
    const int s = Ui::Screen::GetScale();
    // The middle of the logical pixel.
    const QPoint pos(at.x * s + s / 2, at.y * s + s / 2);
    QWidget* target = window->childAt(pos);
    if (!target) target = window;
    const QPointF local = target->mapFrom(window, pos);
    const QPointF global = window->mapToGlobal(pos);
    // Qt reports no causing button for a move; held buttons travel in the separate buttons
    // argument.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, button, buttons, modifiers);
    QApplication::sendEvent(target, &e);
}

void TapItem(int index)
{
    const LuFileForm& form = *FileForm();
    const Graphics::Rectangle client = form.GetClientAreaBounds();
    const Graphics::Rectangle grid = form.getIconList()->GetBounds();
    const Graphics::Rectangle item = form.getIconList()->GetItemBounds(index);
    // Item bounds are relative to the grid and the grid's to the client area, so both origins are
    // added before halving the item's size.
    const Graphics::Point at(client.x + grid.x + item.x + item.width / 2,
                             client.y + grid.y + item.y + item.height / 2);
    SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

bool Listed(const String& folder, int items)
{
    const LuFileForm* form = FileForm();
    // The last icon index counts from zero: 5 items need index 4, and an empty folder needs -1.
    return form && CurrentForm() == form && LuFileForm::mStaticCurrentDirPath == folder &&
           form->getPaths().GetCount() == items && form->getLastIconIndex() + 1 == items;
}

bool IsGrid(QWidget* widget)
{
    const LuFileForm* form = FileForm();
    return form && Shows(widget, form->getIconList());
}

void MountFolders(const std::string& pictures, const std::string& state)
{
    // Drops mounts left by an earlier run in the same process.
    Io::VirtualFolders::UnmountAll();
    Io::VirtualFolders::Mount("/Media/Images", pictures);
    Io::VirtualFolders::Mount("/Res", VERBELO_RES_DIR);
    Io::VirtualFolders::SetStateDir(state);
    App::Application::Settings().registryFile = state + "/registry.sqlite";
}

bool PrepareRegistry(const std::string& state)
{
    App::AppRegistry reg;
    // Must name the same file that MountFolders puts in the settings, or the program would not
    // read these values.
    if (Base::IsFailed(reg.Construct(state + "/registry.sqlite"))) return false;
    reg.Add(LuFileForm::STR_APPREG_SHOWMODEHINT, 0);
    reg.Add(LuFileForm::STR_APPREG_SHOWBROWSEHINT, 0);
    return !Base::IsFailed(reg.Save());
}

} // namespace bench
