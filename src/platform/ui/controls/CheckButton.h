// A box that a tap ticks and unticks. Each tap reports the new state's action id (checked or
// unchecked) and then the selected id, in that order.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/controls/ControlTypes.h"

#include <memory>

namespace Osp::Ui::Controls {

enum CheckButtonStyle
{
    CHECK_BUTTON_STYLE_MARK = 0, // a tick box left of the text
};

class CheckButton : public Control
{
public:
    CheckButton();
    ~CheckButton() override;

    // `showTitle` is accepted for the platform's sake; the text stands beside the box either way.
    Base::result Construct(const Graphics::Rectangle& rect, CheckButtonStyle style,
                           BackgroundStyle backgroundStyle, bool showTitle,
                           const Base::String& text, GroupStyle groupStyle = GROUP_STYLE_NONE);
    void SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId = -1);
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);
    void SetSelected(bool select); // reports nothing
    bool IsSelected() const;
    void SetText(const Base::String& text);
    Base::String GetText() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
