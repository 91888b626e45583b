/*
 * Gives a container a paint callback that fills its area with the stored background colour.
 */
#include "platform/ui/controls/Panel.h"

#include "platform/base/Result.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

Panel::Panel() = default;

Panel::~Panel() = default;

Base::result Panel::Construct(const Graphics::Rectangle& rect, GroupStyle)
{
    Impl& impl = GetImpl();
    const Base::result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    // The colour is read through this at paint time, so SetBackgroundColor needs only to store it
    // and ask for an update; the callback relies on the panel staying at its address.
    impl.paintLook = [this](QPainter& p, const QRect& r) {
        p.fillRect(r, Look::ToQColor(mBackground));
    };
    return r;
}

void Panel::SetBackgroundColor(const Graphics::Color& color)
{
    mBackground = color;
    GetImpl().Update();
}

Graphics::Color Panel::GetBackgroundColor() const
{
    return mBackground;
}

} // namespace Osp::Ui::Controls
