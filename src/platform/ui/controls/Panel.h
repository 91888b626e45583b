// A plain container on a background colour (none by default).
#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/Container.h"
#include "platform/ui/controls/ControlTypes.h"

namespace Osp::Ui::Controls {

class Panel : public Container
{
public:
    Panel();
    ~Panel() override;

    Base::result Construct(const Graphics::Rectangle& rect,
                           GroupStyle groupStyle = GROUP_STYLE_NONE);
    void SetBackgroundColor(const Graphics::Color& color);
    Graphics::Color GetBackgroundColor() const;

private:
    Graphics::Color mBackground = Graphics::Color(0, 0, 0, 0);
};

} // namespace Osp::Ui::Controls
