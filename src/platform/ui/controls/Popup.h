// A modal window centred over the screen, with an optional title bar. It is hidden until
// SetShowState(true) and Show; while it is shown, touches reach only it and its children. Its
// bounds are in the screen's coordinates; it keeps itself centred when its size or the
// screen's changes.
#pragma once

#include "platform/ui/Container.h"

#include <memory>

namespace Osp::Ui::Controls {

class Popup : public Container
{
public:
    Popup();
    ~Popup() override;

    // Needs the frame (E_INVALID_STATE without one); a size without area is E_INVALID_ARG.
    Base::result Construct(bool hasTitle, const Graphics::Dimension& dim);
    Base::result SetTitleText(const Base::String& title);
    Base::String GetTitleText() const;
    // In the popup's coordinates: below the title bar, inside the border.
    Graphics::Rectangle GetClientAreaBounds() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
