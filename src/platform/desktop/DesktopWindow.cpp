/*
 * Turns Qt key, activation and drop events into actions on the frame's current form or on the
 * program. A key press is tried against the fixed bindings first, then as Space's hold, then
 * against the program's KeyMap, and what is left goes to QWidget. Perform handles turning, scaling
 * and quitting before it asks for a form, so those work under a popup too; then a popup or open
 * menu stops a command before it reaches the form. Arrow drags and zooms end as fingers put down
 * through InputMapping. Space and the middle button share mHeld and mHeldForm, so a second begin
 * is ignored while one lasts.
 */
#include "platform/desktop/DesktopWindow.h"

#include "platform/app/Application.h"
#include "platform/desktop/InputMapping.h"
#include "platform/desktop/KeyMap.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/FrameState.h"
#include "platform/ui/controls/IconList.h"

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

// Searched from the top, with the modifiers compared exactly: Ctrl and Plus scale the window, Plus
// alone zooms. A key listed here is used up even when Perform returns false, so a KeyMap action on
// the same key and modifiers never runs.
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
    {Qt::Key_Q, Qt::ControlModifier, DesktopWindow::Command::Quit},
    {Qt::Key_Left, Qt::NoModifier, DesktopWindow::Command::Left},
    {Qt::Key_Right, Qt::NoModifier, DesktopWindow::Command::Right},
    {Qt::Key_Up, Qt::NoModifier, DesktopWindow::Command::Up},
    {Qt::Key_Down, Qt::NoModifier, DesktopWindow::Command::Down},
    {Qt::Key_Plus, Qt::NoModifier, DesktopWindow::Command::ZoomIn},
    {Qt::Key_Equal, Qt::NoModifier, DesktopWindow::Command::ZoomIn},
    {Qt::Key_Minus, Qt::NoModifier, DesktopWindow::Command::ZoomOut},
    {Qt::Key_Return, Qt::NoModifier, DesktopWindow::Command::Choose},
    {Qt::Key_Enter, Qt::NoModifier, DesktopWindow::Command::Choose},
};

// An arrow's drag goes this part of the screen's width or height.
constexpr int DRAG_PARTS = 10;
// The spacing of the points tried for a key's finger, in logical pixels.
constexpr int LANDING_STEP = 4;

// The shown popup or menu over the screen, if any.
Ui::Control::Impl* openOverlay(Ui::Layer layer)
{
    // Looks at the direct children of the screen widget only and takes the first visible one of
    // that layer. Qt's isVisible also needs the ancestors shown, so a hidden window has no open
    // overlay.
    QWidget* screen = Screen::GetWidget();
    if (!screen) return nullptr;
    for (QObject* child : screen->children())
        if (auto* w = dynamic_cast<Ui::ControlWidget*>(child))
            if (w->owner.layer == layer && w->isVisible()) return &w->owner;
    return nullptr;
}

// The form's shown icon grid, if it has one.
Ui::Controls::IconList* gridOf(const Ui::Controls::Form& form)
{
    for (int i = 0; i < form.GetControlCount(); ++i)
        if (auto* grid = dynamic_cast<Ui::Controls::IconList*>(form.GetControl(i));
            grid && grid->GetShowState())
            return grid;
    return nullptr;
}

// A finger at p (logical) would land on the form itself, not on one of its controls.
bool landsOnForm(const Ui::Controls::Form& form, const Graphics::Point& p)
{
    QWidget* screen = Screen::GetWidget();
    if (!screen || p.x < 0 || p.y < 0 || p.x >= form.GetWidth() || p.y >= form.GetHeight())
        return false;
    // The bounds above are logical, childAt wants physical pixels. It returns null where no child
    // covers the point, and then the screen widget itself stands for the hit.
    QWidget* hit = screen->childAt(Screen::ToPhysical(p));
    const Ui::Control::Impl* c = Ui::ControlOf(hit ? hit : screen);
    return c && &c->self == &form;
}

// Where a key puts its fingers down: the point nearest the screen's centre at which the first
// finger (at the point plus `first`) lands on the form itself, so that a key moves the picture
// instead of pressing a button that lies at the centre; the centre when there is none.
Graphics::Point landing(const Ui::Controls::Form& form, const Graphics::Point& first)
{
    const int w = form.GetWidth(), h = form.GetHeight();
    const Graphics::Point centre(w / 2, h / 2);
    Graphics::Point best = centre;
    long bestDistance = -1;
    // Starting at the remainder makes the centre itself one of the tried points: for a width of
    // 250 the centre is 125, 125 % 4 is 1, and 1, 5, 9 and so on reach 125.
    for (int y = centre.y % LANDING_STEP; y < h; y += LANDING_STEP)
        for (int x = centre.x % LANDING_STEP; x < w; x += LANDING_STEP) {
            const long d =
                long(x - centre.x) * (x - centre.x) + long(y - centre.y) * (y - centre.y);
            // The cheap distance test comes first, so the widget lookup is made only for points
            // that would be nearer. The strict comparison lets the earlier point win a tie, that
            // is the upper one, then the left one.
            if ((bestDistance < 0 || d < bestDistance) &&
                landsOnForm(form, Graphics::Point(x + first.x, y + first.y))) {
                best = Graphics::Point(x, y);
                bestDistance = d;
            }
        }
    return best;
}

// The modifiers that tell keys apart; Shift is how some keyboards reach the plus sign.
Qt::KeyboardModifiers countedModifiers(const QKeyEvent& event)
{
    // Leaving out Qt's keypad bit as well lets the keypad's Enter, Plus and Minus match bindings
    // that ask for no modifier.
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

DesktopWindow::DesktopWindow(Ui::Controls::Frame& frame) : mFrame(frame)
{
    setWindowTitle(QStringLiteral("Verbelo"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    QWidget* screen = Ui::Control::Impl::Of(frame).widget;
    // Changing the parent hides a widget in Qt, so it has to be shown again here.
    screen->setParent(this);
    screen->move(0, 0);
    screen->show();
    mInput = new InputMapping(this, screen, [this](bool down) { hold(down); });
    frame.GetState().onSizeChanged = [this] { fitToFrame(); };
    // The callback only reports later changes; the size the frame already has must be taken over
    // by hand.
    fitToFrame();
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::fitToFrame()
{
    // A fixed size keeps the user from resizing the window away from the frame's widget.
    setFixedSize(Ui::Control::Impl::Of(mFrame).widget->size());
}

bool DesktopWindow::Perform(Command command)
{
    switch (command) {
    case Command::TurnDevice:
        // ApplyOrientation and, below, ApplyScale take no value, so the new one is set in Screen
        // before they run.
        Screen::SetDeviceOrientation(Ui::IsLandscape(Screen::GetDeviceOrientation())
                                         ? Ui::ORIENTATION_STATUS_PORTRAIT
                                         : Ui::ORIENTATION_STATUS_LANDSCAPE);
        mFrame.GetState().ApplyOrientation();
        return true;
    case Command::ScaleUp:
    case Command::ScaleDown:
        // When Screen refuses the new scale, the frame is left as it was and the command counts as
        // refused.
        if (!Screen::SetScale(Screen::GetScale() + (command == Command::ScaleUp ? 1 : -1)))
            return false;
        mFrame.GetState().ApplyScale();
        return true;
    case Command::Quit: {
        App::Application* app = App::Application::GetInstance();
        return app && !Base::IsFailed(app->Terminate());
    }
    default:
        break;
    }

    Ui::Controls::Form* form = mFrame.GetCurrentForm();
    if (!form || openOverlay(Ui::Layer::Popup)) return false;
    // The option key opens and closes the menu itself; any other key only closes it.
    if (Ui::Control::Impl* menu = openOverlay(Ui::Layer::Menu);
        menu && command != Command::Optionkey) {
        // The key is spent on closing the menu: Left with a menu open closes it, and only a second
        // Left drags or moves the focus.
        menu->self.SetShowState(false);
        return true;
    }
    // A grid gets the arrow's own direction, a drag the opposite one. On a form 240 wide, Right
    // gives by = (-24, 0). Multiplying before dividing keeps the integer result from becoming 0.
    const auto drag = [&](int dx, int dy) {
        if (Ui::Controls::IconList* grid = gridOf(*form)) return grid->MoveFocus(dx, dy);
        // The finger moves against the arrow: dragging the picture left shows its right.
        const Graphics::Point by(-dx * form->GetWidth() / DRAG_PARTS,
                                 -dy * form->GetHeight() / DRAG_PARTS);
        return mInput->Drag(landing(*form, Graphics::Point(0, 0)), by);
    };
    // PinchStep puts its first finger WHEEL_SPREAD to the left of the centre, so landing tests
    // that spot: for a centre at x = 120 it is x = 90. The second finger's spot is not tested.
    const auto zoom = [&](int direction) {
        return mInput->PinchStep(landing(*form, Graphics::Point(-InputMapping::WHEEL_SPREAD, 0)),
                                 direction);
    };
    switch (command) {
    case Command::Softkey0:
        return form->GetState().PressKey(Ui::Controls::KEY_SOFTKEY_0);
    case Command::Softkey1:
        return form->GetState().PressKey(Ui::Controls::KEY_SOFTKEY_1);
    case Command::Optionkey:
        return form->GetState().PressKey(Ui::Controls::KEY_OPTIONKEY);
    case Command::Left:
        return drag(-1, 0);
    case Command::Right:
        return drag(1, 0);
    case Command::Up:
        return drag(0, -1);
    case Command::Down:
        return drag(0, 1);
    case Command::ZoomIn:
        return zoom(1);
    case Command::ZoomOut:
        return zoom(-1);
    case Command::Choose: {
        Ui::Controls::IconList* grid = gridOf(*form);
        return grid && grid->ChooseFocused();
    }
    default:
        return false;
    }
}

bool DesktopWindow::performProgramKey(int key, unsigned modifiers, bool repeated)
{
    Ui::Controls::Form* form = mFrame.GetCurrentForm();
    // The lookup includes the form's name, so one key can mean different things on different
    // forms. A repeat of a mapped key returns true without acting, which keeps it from QWidget;
    // the arrow and zoom bindings, in contrast, do act on repeats.
    const KeyMap::Action* action = form ? KeyMap::Find(key, modifiers, form->GetName()) : nullptr;
    // A command is one press however long its key is held.
    if (!action || repeated) return action != nullptr;
    // True although nothing happens: the key belongs to the form, and the popup merely blocks it.
    if (openOverlay(Ui::Layer::Popup)) return true;
    if (Ui::Control::Impl* menu = openOverlay(Ui::Layer::Menu)) {
        menu->self.SetShowState(false);
        return true;
    }
    Ui::Controls::Form::State& state = form->GetState();
    // The action id goes along with the option key, so the item is reached without the menu being
    // opened first.
    if (action->via == KeyMap::Via::MENU_ITEM) {
        state.PressKey(Ui::Controls::KEY_OPTIONKEY, action->actionId);
        return true;
    }
    // The soft keys are searched at each press, so the key follows its action id if the form moves
    // it to the other side. When both carry the id, soft key 0 is pressed; when neither does, the
    // key is still taken.
    for (Ui::Controls::FormKey k : {Ui::Controls::KEY_SOFTKEY_0, Ui::Controls::KEY_SOFTKEY_1})
        if (state.keys[k].actionId == action->actionId) {
            state.PressKey(k);
            break;
        }
    return true;
}

void DesktopWindow::hold(bool down)
{
    // Also absorbs an end without a beginning, such as Space let go after a popup refused its
    // press, or a loss of activation with nothing held.
    if (down == mHeld) return;
    Ui::Controls::Form* form = nullptr;
    if (down) {
        form = mFrame.GetCurrentForm();
        if (!form || openOverlay(Ui::Layer::Popup)) return;
        // The name is kept rather than a pointer because the form may be gone by the time the hold
        // ends. The lookup then yields null and no handler is called, but mHeld is still reset.
        mHeldForm = form->GetName();
    } else {
        form = dynamic_cast<Ui::Controls::Form*>(mFrame.GetControl(mHeldForm));
    }
    // Set before the handler runs, so a handler that makes the window lose activation meets the
    // new state in a nested call. It is set even for a form without a handler.
    mHeld = down;
    if (const KeyMap::HoldHandler handler = KeyMap::FindHold(mHeldForm); handler && form)
        handler(*form, down);
}

void DesktopWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = countedModifiers(*event);
    for (const KeyBinding& b : BINDINGS) {
        if (event->key() == b.key && mods == b.modifiers) {
            Perform(b.command);
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        // Repeats are accepted but start nothing, so a long hold stays one beginning and one end.
        if (!event->isAutoRepeat()) hold(true);
        event->accept();
        return;
    }
    if (performProgramKey(event->key(), unsigned(mods), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Modifiers are not checked here: Space pressed alone and let go while Ctrl is down must still
    // end the hold.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        hold(false);
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void DesktopWindow::changeEvent(QEvent* event)
{
    // A key let go in another window never comes back here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) hold(false);
    QWidget::changeEvent(event);
}

namespace {

// The first local file of a drag, or "" when it brings none.
std::string droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return {};
    // Web addresses and other non-local entries are skipped; of several local files only the first
    // counts.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString();
    return {};
}

} // namespace

void DesktopWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted on entering, so a drag without a local
    // file is turned away here.
    if (!droppedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void DesktopWindow::dropEvent(QDropEvent* event)
{
    // A file outside the mounted folders is not dropped silently: the program is called for it
    // too, with an empty path.
    const std::string file = droppedFile(event->mimeData());
    App::Application* app = App::Application::GetInstance();
    if (file.empty() || !app) return;
    event->acceptProposedAction();
    Base::String path;
    Io::VirtualFolders::ToVirtual(file, path); // empty outside the folders
    app->OnOpenRequested(path);
}

} // namespace Osp::Desktop
