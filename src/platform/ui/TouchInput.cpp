/*
 * Turns raw finger events into callbacks on the control that each finger landed on. Press picks
 * the target once and stores it with the finger in one shared list; Move, Release and LongPress
 * look the finger up by id and pass it to deliver, which runs the control's built-in behaviour and
 * then its listeners. Callbacks can change the list or delete the control, so a finger is looked
 * up again after one and targets are held weakly.
 */
#include "platform/ui/TouchInput.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <iterator>

namespace Osp::Ui {

using Graphics::Point;

namespace {

struct Finger
{
    unsigned long id;
    // Both positions stay in logical screen pixels; each delivery converts them anew, so they
    // follow a control that has moved.
    Point start;
    Point screen;
    QPointer<ControlWidget> target; // null: swallowed or ignored
    bool inside = true;
    TouchStatus status = TOUCH_PRESSED;
};

std::vector<Finger> fingers; // in the order they landed

using Callback = void (ITouchEventListener::*)(const Control&, const Point&, const TouchEventInfo&);
// Indexed by TouchStatus.
constexpr Callback CALLBACKS[] = {
    &ITouchEventListener::OnTouchPressed,       &ITouchEventListener::OnTouchLongPressed,
    &ITouchEventListener::OnTouchReleased,      &ITouchEventListener::OnTouchMoved,
    &ITouchEventListener::OnTouchDoublePressed, &ITouchEventListener::OnTouchFocusIn,
    &ITouchEventListener::OnTouchFocusOut,
};

Finger* find(unsigned long id)
{
    const auto it =
        std::find_if(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; });
    return it == fingers.end() ? nullptr : &*it;
}

// Goes through global coordinates, as the content widget can be nested at any depth. At scale 2,
// screen (15, 40) is physical (30, 80); with the content at physical (20, 60) the result is (5,
// 10).
Point toLocal(const Control::Impl& c, const Point& screen)
{
    QWidget* root = Screen::GetWidget();
    if (!root || !c.content) return screen;
    const QPoint global = root->mapToGlobal(Screen::ToPhysical(screen));
    return Screen::ToLogical(c.content->mapFromGlobal(global));
}

bool insideClient(const Control::Impl& c, const Point& local)
{
    const Graphics::Rectangle a = c.ClientArea();
    // The far edges are outside: at width 100, x = 99 is in and x = 100 is out.
    return local.x >= 0 && local.y >= 0 && local.x < a.width && local.y < a.height;
}

// The shown popup or menu that lies on top of the screen, if any.
Control::Impl* topOverlay(QWidget* root)
{
    // Qt keeps sibling widgets in stacking order with the topmost last, hence the walk from the
    // back.
    const QObjectList& children = root->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* w = dynamic_cast<ControlWidget*>(*it);
        if (w && w->owner.layer != Layer::Normal && w->isVisible()) return &w->owner;
    }
    return nullptr;
}

Control::Impl* hitTest(const Point& screen)
{
    QWidget* root = Screen::GetWidget();
    if (!root) return nullptr;
    const QPoint phys = Screen::ToPhysical(screen);
    QWidget* hit = root->childAt(phys);
    if (Control::Impl* overlay = topOverlay(root)) {
        const bool onOverlay =
            hit && (hit == overlay->widget || overlay->widget->isAncestorOf(hit));
        if (!onOverlay) {
            if (overlay->layer == Layer::Menu) {
                overlay->self.SetShowState(false);
                overlay->self.Show();
            }
            return nullptr;
        }
    }
    // No child at the point means that the root itself was hit.
    Control::Impl* c = ControlOf(hit ? hit : root);
    return c && c->IsEffectivelyEnabled() ? c : nullptr;
}

void deliver(Finger& f, TouchStatus status)
{
    f.status = status;
    if (!f.target) return;
    Control::Impl& c = f.target->owner;
    // Becomes null when a callback deletes the widget; c must not be touched after that.
    QPointer<ControlWidget> guard = f.target;
    const Point local = toLocal(c, f.screen);
    const TouchEventInfo info(f.id, toLocal(c, f.start), local, status);
    if (c.touchBehaviour) c.touchBehaviour(status, local);
    // The loop runs over a copy, since adding or removing a listener would invalidate its
    // iterators; one added meanwhile first hears the next event.
    const std::vector<ITouchEventListener*> listeners = c.touchListeners;
    for (ITouchEventListener* l : listeners) {
        // A callback may delete the control or take another listener off it.
        if (!guard) return;
        const auto& now = c.touchListeners;
        if (std::find(now.begin(), now.end(), l) == now.end()) continue;
        (l->*CALLBACKS[status])(c.self, local, info);
    }
}

} // namespace

void TouchInput::Press(unsigned long id, const Point& screen)
{
    // A press of an id that is still down ends the earlier touch first, so its control gets a
    // release.
    if (find(id)) Release(id, screen);
    Finger f{id, screen, screen, nullptr};
    const auto first = std::find_if(fingers.begin(), fingers.end(),
                                    [](const Finger& g) { return g.target != nullptr; });
    if (first != fingers.end()) {
        // Without multipoint the target stays null: the finger is tracked until its release but
        // reaches no control.
        if (first->target->owner.multipoint) f.target = first->target;
    } else if (Control::Impl* c = hitTest(screen)) {
        f.target = c->widget;
    }
    // Listed before delivery, so a listener asking for the touch list finds this finger.
    fingers.push_back(f);
    deliver(fingers.back(), TOUCH_PRESSED);
}

void TouchInput::Move(unsigned long id, const Point& screen)
{
    Finger* f = find(id);
    if (!f || f->screen == screen) return;
    f->screen = screen;
    if (f->target) {
        const bool inside = insideClient(f->target->owner, toLocal(f->target->owner, screen));
        if (inside != f->inside) {
            f->inside = inside;
            deliver(*f, inside ? TOUCH_FOCUS_IN : TOUCH_FOCUS_OUT);
            // The focus callback may have released the finger or made the list move in memory.
            if (!(f = find(id))) return;
        }
    }
    deliver(*f, TOUCH_MOVED);
}

void TouchInput::Release(unsigned long id, const Point& screen)
{
    Finger* f = find(id);
    if (!f) return;
    f->screen = screen;
    // Delivery works from a copy, as the finger leaves the list first and the release callback no
    // longer finds it there.
    Finger released = *f;
    fingers.erase(fingers.begin() + (f - fingers.data()));
    deliver(released, TOUCH_RELEASED);
}

void TouchInput::DoublePress(unsigned long id, const Point& screen)
{
    Press(id, screen);
    if (Finger* f = find(id)) deliver(*f, TOUCH_DOUBLE_PRESSED);
}

void TouchInput::LongPress(unsigned long id)
{
    if (Finger* f = find(id)) deliver(*f, TOUCH_LONG_PRESSED);
}

bool TouchInput::IsDown(unsigned long id)
{
    return find(id) != nullptr;
}

bool TouchInput::IsNativeInputAt(const Point& screen)
{
    QWidget* root = Screen::GetWidget();
    QWidget* hit = root ? root->childAt(Screen::ToPhysical(screen)) : nullptr;
    Control::Impl* c = hit ? ControlOf(hit) : nullptr;
    return c && c->nativeInput;
}

std::vector<TouchInfo> TouchInput::FingersOn(const Control::Impl& control)
{
    std::vector<TouchInfo> out;
    for (const Finger& f : fingers) {
        if (!f.target || &f.target->owner != &control) continue;
        out.emplace_back(f.id, toLocal(control, f.screen), f.status);
        if (!control.multipoint) break;
    }
    return out;
}

} // namespace Osp::Ui
