/*
 * Draws a tick box with text beside it and flips its selection on each tap. Construct installs a
 * painting closure and a touch closure that share the state with the setters. A tap flips the
 * selection first and then posts two actions, while SetSelected changes the same flag and only
 * redraws.
 */
#include "platform/ui/controls/CheckButton.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ActionPost.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;

namespace {
constexpr int BOX = 20;       // logical side of the tick box
constexpr int TEXT_SIZE = 14; // logical pixels
} // namespace

struct CheckButton::State
{
    Base::String text;
    BackgroundStyle background = BACKGROUND_STYLE_DEFAULT;
    int checkedId = -1;
    int uncheckedId = -1;
    int selectedId = -1;
    bool selected = false;
    bool pressed = false;
    ListenerList<IActionEventListener> listeners;
};

CheckButton::CheckButton() : mState(std::make_unique<State>()) {}

CheckButton::~CheckButton() = default;

// The unnamed parameters have no effect; only the bounds, the background style and the text are
// used.
result CheckButton::Construct(const Graphics::Rectangle& rect, CheckButtonStyle,
                              BackgroundStyle backgroundStyle, bool, const Base::String& text,
                              GroupStyle)
{
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    mState->text = text;
    mState->background = backgroundStyle;
    State* s = mState.get();
    impl.paintLook = [s, &impl](QPainter& p, const QRect& r) {
        const int scale = Screen::GetScale();
        if (s->background == BACKGROUND_STYLE_DEFAULT) p.fillRect(r, Look::POPUP_CLIENT);
        const int side = BOX * scale;
        // The box starts 4 logical pixels from the left edge and is centred vertically.
        const QRect box(r.left() + 4 * scale, r.center().y() - side / 2, side, side);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Look::BUTTON, scale));
        p.setBrush(s->pressed ? Look::BUTTON_PRESSED : QColor(Qt::white));
        p.drawRect(box);
        if (s->selected) {
            p.setPen(QPen(Look::BUTTON_PRESSED, 3 * scale, Qt::SolidLine, Qt::RoundCap));
            // The tick is two strokes that meet near the bottom. With a side of 20 it starts 4
            // pixels inside the left edge at mid-height, turns 2 left of the centre and 4 above
            // the bottom, and ends 3 short of the right edge.
            p.drawLine(box.left() + side / 5, box.center().y(), box.center().x() - side / 10,
                       box.bottom() - side / 5);
            p.drawLine(box.center().x() - side / 10, box.bottom() - side / 5,
                       box.right() - side / 6, box.top() + side / 5);
        }
        // The text starts 6 logical pixels after the box. At scale 1 the box's right() is 4 + 20 -
        // 1 = 23 from the left edge, so the text begins at 29.
        const QRect textRect = r.adjusted(box.right() - r.left() + 6 * scale, 0, 0, 0);
        Look::DrawText(p, textRect, Base::ToQString(s->text), TEXT_SIZE, Qt::black,
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        if (!impl.enabled) p.fillRect(r, Look::DISABLED_VEIL);
    };
    impl.touchBehaviour = [this, s, &impl](TouchStatus status, const Graphics::Point& at) {
        const bool inside = at.x >= 0 && at.y >= 0 && at.x < GetWidth() && at.y < GetHeight();
        const bool was = s->pressed;
        // A release clears the press wherever it happens, so the test below needs the earlier
        // value in was.
        s->pressed = inside && status != TOUCH_RELEASED;
        if (status == TOUCH_RELEASED && was && inside) {
            // Flipped before posting, because the id is chosen by the new state: a tap on an
            // unticked box sends checkedId, the next tap uncheckedId, each followed by selectedId.
            s->selected = !s->selected;
            PostAction(*this, s->listeners, s->selected ? s->checkedId : s->uncheckedId);
            PostAction(*this, s->listeners, s->selectedId);
        }
        impl.Update();
    };
    return r;
}

void CheckButton::SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId)
{
    mState->checkedId = checkedActionId;
    mState->uncheckedId = uncheckedActionId;
    mState->selectedId = selectedActionId;
}

void CheckButton::AddActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Add(listener);
}

void CheckButton::RemoveActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Remove(listener);
}

void CheckButton::SetSelected(bool select)
{
    mState->selected = select;
    GetImpl().Update();
}

bool CheckButton::IsSelected() const
{
    return mState->selected;
}

void CheckButton::SetText(const Base::String& text)
{
    mState->text = text;
    GetImpl().Update();
}

Base::String CheckButton::GetText() const
{
    return mState->text;
}

} // namespace Osp::Ui::Controls
