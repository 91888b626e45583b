/*
 * Draws a push button and turns touches on it into an action for its listeners. The constructor
 * makes the state, and Construct builds the control and hands it two closures, one that paints and
 * one that follows the finger. Both read the shared state when they run, so the setters only
 * change a field and, where the look depends on it, ask for a redraw.
 */
#include "platform/ui/controls/Button.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ActionPost.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;

namespace {
constexpr int DEFAULT_TEXT_SIZE = 15;
constexpr int CORNER = 4;
} // namespace

struct Button::State
{
    Base::String text;
    int textSize = DEFAULT_TEXT_SIZE;
    int actionId = -1;
    ListenerList<IActionEventListener> listeners;
    QImage normal;
    QImage pressedImage;
    bool pressed = false;
};

Button::Button() : mState(std::make_unique<State>()) {}

Button::~Button() = default;

result Button::Construct(const Graphics::Rectangle& rect, const Base::String& text)
{
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    mState->text = text;
    // The closures keep this raw pointer. It stays valid because the state is made once in the
    // constructor and is not replaced here.
    State* s = mState.get();
    impl.paintLook = [s, &impl](QPainter& p, const QRect& r) {
        // Without a pressed picture the normal one serves both states; with neither, a rounded
        // rectangle is drawn whose colour shows the press.
        const QImage& picture =
            s->pressed && !s->pressedImage.isNull() ? s->pressedImage : s->normal;
        if (!picture.isNull()) {
            Look::DrawImage(p, r, picture);
        } else {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(s->pressed ? Look::BUTTON_PRESSED : Look::BUTTON);
            const int corner = CORNER * Screen::GetScale();
            p.drawRoundedRect(r, corner, corner);
        }
        Look::DrawText(p, r, Base::ToQString(s->text), s->textSize, Look::BUTTON_TEXT,
                       Qt::AlignCenter | Qt::TextWordWrap);
        // Painted last, so that the veil covers both the background and the text of a disabled
        // button.
        if (!impl.enabled) p.fillRect(r, Look::DISABLED_VEIL);
    };
    impl.touchBehaviour = [this, s, &impl](TouchStatus status, const Graphics::Point& at) {
        const bool inside = at.x >= 0 && at.y >= 0 && at.x < GetWidth() && at.y < GetHeight();
        // Keeps the state from before this event: the release branch clears pressed but still has
        // to know whether the button was down.
        const bool was = s->pressed;
        if (status == TOUCH_PRESSED || status == TOUCH_MOVED || status == TOUCH_FOCUS_IN ||
            status == TOUCH_FOCUS_OUT)
            s->pressed = inside;
        if (status == TOUCH_RELEASED) {
            s->pressed = false;
            // A finger that slid off has already cleared pressed, so lifting it outside posts
            // nothing.
            if (was && inside) PostAction(*this, s->listeners, s->actionId);
        }
        if (was != s->pressed) impl.Update();
    };
    return r;
}

void Button::SetText(const Base::String& text)
{
    mState->text = text;
    GetImpl().Update();
}

Base::String Button::GetText() const
{
    return mState->text;
}

void Button::SetTextSize(int size)
{
    // A size of zero or less is ignored and the former one stays.
    if (size > 0) mState->textSize = size;
    GetImpl().Update();
}

void Button::SetActionId(int actionId)
{
    mState->actionId = actionId;
}

int Button::GetActionId() const
{
    return mState->actionId;
}

void Button::AddActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Add(listener);
}

void Button::RemoveActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Remove(listener);
}

result Button::SetNormalBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    QImage image = Look::ImageOf(bitmap);
    // Tested before anything is stored, so a failed call leaves the former picture in place.
    if (image.isNull()) return Base::Report(Base::E_INVALID_ARG);
    mState->normal = std::move(image);
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

result Button::SetPressedBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    QImage image = Look::ImageOf(bitmap);
    if (image.isNull()) return Base::Report(Base::E_INVALID_ARG);
    mState->pressedImage = std::move(image);
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

bool Button::IsPressed() const
{
    return mState->pressed;
}

} // namespace Osp::Ui::Controls
