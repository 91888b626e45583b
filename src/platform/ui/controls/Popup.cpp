/*
 * Builds a container that belongs to the screen's widget and sits on the popup layer, hidden at
 * first. Its relayout callback derives the client area from the popup's size and centres the popup
 * on the screen, and its paint callback draws the frame, the client area and the title from the
 * same measures. The title lives in State, so SetTitleText takes effect at the next paint.
 */
#include "platform/ui/controls/Popup.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;
using Graphics::Rectangle;

namespace {
constexpr int TITLE_HEIGHT = 28;
constexpr int BORDER = 2;
constexpr int TITLE_TEXT_SIZE = 15;
} // namespace

struct Popup::State
{
    bool hasTitle = false;
    Base::String title;
};

Popup::Popup() : mState(std::make_unique<State>()) {}

Popup::~Popup() = default;

result Popup::Construct(bool hasTitle, const Graphics::Dimension& dim)
{
    QWidget* screen = Screen::GetWidget();
    // The screen's widget becomes the popup's parent, so without one nothing is built.
    if (!screen) return Base::Report(Base::E_INVALID_STATE);
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(Rectangle(0, 0, dim.width, dim.height)));
    if (Base::IsFailed(r)) return r;
    mState->hasTitle = hasTitle;
    impl.layer = Layer::Popup;
    impl.shown = false;
    impl.widget->setParent(screen);
    impl.SetClientArea(Rectangle());
    State* s = mState.get();
    impl.relayout = [s, &impl] {
        // A title bar takes the place of the top border. A popup of 200 by 100 with a title has
        // its client area at (2, 28), 196 wide and 70 high; without a title it is at (2, 2) and 96
        // high. Tiny popups keep at least one pixel each way.
        const int top = s->hasTitle ? TITLE_HEIGHT : BORDER;
        impl.clientArea = Rectangle(BORDER, top, std::max(1, impl.bounds.width - 2 * BORDER),
                                    std::max(1, impl.bounds.height - top - BORDER));
        // Centred over the screen, whatever its size and orientation.
        QWidget* parent = impl.widget->parentWidget();
        const int scale = Screen::GetScale();
        const int sw = parent ? parent->width() / scale : impl.bounds.width;
        const int sh = parent ? parent->height() / scale : impl.bounds.height;
        // Only the position is changed: on a screen 480 wide, a popup of 200 starts at x 140.
        // Bounds are logical and are converted to physical pixels for the widget.
        impl.bounds.x = (sw - impl.bounds.width) / 2;
        impl.bounds.y = (sh - impl.bounds.height) / 2;
        impl.widget->setGeometry(Screen::ToPhysical(impl.bounds));
    };
    impl.paintLook = [s](QPainter& p, const QRect& r) {
        const int scale = Screen::GetScale();
        // The whole area gets the title colour first; the client fill on top leaves it visible as
        // the border and title bar.
        p.fillRect(r, Look::POPUP_TITLE);
        p.fillRect(r.adjusted(BORDER * scale, (s->hasTitle ? TITLE_HEIGHT : BORDER) * scale,
                              -BORDER * scale, -BORDER * scale),
                   Look::POPUP_CLIENT);
        if (s->hasTitle)
            Look::DrawText(p, QRect(r.left(), r.top(), r.width(), TITLE_HEIGHT * scale),
                           Base::ToQString(s->title), TITLE_TEXT_SIZE, Look::BAR_TEXT,
                           Qt::AlignCenter, true);
    };
    // These come last because layout depends on the callback, parent and title flag set above.
    impl.ApplyGeometry();
    impl.ApplyVisibility();
    return r;
}

result Popup::SetTitleText(const Base::String& title)
{
    mState->title = title;
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

Base::String Popup::GetTitleText() const
{
    return mState->title;
}

Rectangle Popup::GetClientAreaBounds() const
{
    return GetImpl().ClientArea();
}

} // namespace Osp::Ui::Controls
