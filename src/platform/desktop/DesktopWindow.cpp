#include "platform/desktop/DesktopWindow.h"

#include "platform/app/Application.h"
#include "platform/desktop/InputMapping.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/FrameState.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <string>

namespace Osp::Desktop {

using Ui::Screen;

namespace {

struct KeyBinding
{
    int key;
    Qt::KeyboardModifiers modifiers;
    DesktopWindow::Command command;
};

constexpr KeyBinding BINDINGS[] = {
    {Qt::Key_F1, Qt::NoModifier, DesktopWindow::Command::Softkey0},
    {Qt::Key_F2, Qt::NoModifier, DesktopWindow::Command::Softkey1},
    {Qt::Key_Escape, Qt::NoModifier, DesktopWindow::Command::Softkey1},
    {Qt::Key_F10, Qt::NoModifier, DesktopWindow::Command::Optionkey},
    {Qt::Key_Menu, Qt::NoModifier, DesktopWindow::Command::Optionkey},
    {Qt::Key_L, Qt::ControlModifier, DesktopWindow::Command::TurnDevice},
    {Qt::Key_Plus, Qt::ControlModifier, DesktopWindow::Command::ScaleUp},
    {Qt::Key_Equal, Qt::ControlModifier, DesktopWindow::Command::ScaleUp},
    {Qt::Key_Minus, Qt::ControlModifier, DesktopWindow::Command::ScaleDown},
};

// The shown popup or menu over the screen, if any.
Ui::Control::Impl* openOverlay(Ui::Layer layer)
{
    QWidget* screen = Screen::GetWidget();
    if (!screen) return nullptr;
    for (QObject* child : screen->children())
        if (auto* w = dynamic_cast<Ui::ControlWidget*>(child))
            if (w->owner.layer == layer && w->isVisible()) return &w->owner;
    return nullptr;
}

} // namespace

DesktopWindow::DesktopWindow(Ui::Controls::Frame& frame) : mFrame(frame)
{
    setWindowTitle(QStringLiteral("Verbelo"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    QWidget* screen = Ui::Control::Impl::Of(frame).widget;
    screen->setParent(this);
    screen->move(0, 0);
    screen->show();
    mInput = new InputMapping(this, screen);
    frame.GetState().onSizeChanged = [this] { fitToFrame(); };
    fitToFrame();
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::fitToFrame()
{
    setFixedSize(Ui::Control::Impl::Of(mFrame).widget->size());
}

bool DesktopWindow::Perform(Command command)
{
    using Ui::Controls::FormKey;
    Ui::Controls::Form* form = mFrame.GetCurrentForm();
    const auto key = [&](FormKey k) {
        if (!form || openOverlay(Ui::Layer::Popup)) return false;
        if (Ui::Control::Impl* menu = openOverlay(Ui::Layer::Menu);
            menu && k != Ui::Controls::KEY_OPTIONKEY) {
            menu->self.SetShowState(false);
            return true;
        }
        return form->GetState().PressKey(k);
    };
    const auto rescale = [&](int step) {
        if (!Screen::SetScale(Screen::GetScale() + step)) return false;
        mFrame.GetState().ApplyScale();
        return true;
    };
    switch (command) {
    case Command::Softkey0:
        return key(Ui::Controls::KEY_SOFTKEY_0);
    case Command::Softkey1:
        return key(Ui::Controls::KEY_SOFTKEY_1);
    case Command::Optionkey:
        return key(Ui::Controls::KEY_OPTIONKEY);
    case Command::TurnDevice:
        Screen::SetDeviceOrientation(Ui::IsLandscape(Screen::GetDeviceOrientation())
                                         ? Ui::ORIENTATION_STATUS_PORTRAIT
                                         : Ui::ORIENTATION_STATUS_LANDSCAPE);
        mFrame.GetState().ApplyOrientation();
        return true;
    case Command::ScaleUp:
        return rescale(1);
    case Command::ScaleDown:
        return rescale(-1);
    }
    return false;
}

void DesktopWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (const KeyBinding& b : BINDINGS) {
        // Shift is how some keyboards reach the plus sign.
        const Qt::KeyboardModifiers wanted = b.modifiers;
        if (event->key() == b.key && (mods & ~Qt::ShiftModifier) == wanted) {
            Perform(b.command);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

namespace {

// The first local file of a drag, or "" when it brings none.
std::string droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString();
    return {};
}

} // namespace

void DesktopWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void DesktopWindow::dropEvent(QDropEvent* event)
{
    const std::string file = droppedFile(event->mimeData());
    App::Application* app = App::Application::GetInstance();
    if (file.empty() || !app) return;
    event->acceptProposedAction();
    Base::String path;
    Io::VirtualFolders::ToVirtual(file, path); // empty outside the folders
    app->OnOpenRequested(path);
}

} // namespace Osp::Desktop
