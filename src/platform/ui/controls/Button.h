// A push button: a text or a pair of pictures (normal and pressed), and an action id that its
// action listeners hear when a finger lifts on it.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"

#include <memory>

namespace Osp::Ui::Controls {

class Button : public Control
{
public:
    Button();
    ~Button() override;

    Base::result Construct(const Graphics::Rectangle& rect, const Base::String& text = "");

    void SetText(const Base::String& text);
    Base::String GetText() const;
    void SetTextSize(int size); // logical pixels, > 0
    void SetActionId(int actionId);
    int GetActionId() const;
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);

    // The button keeps a copy, stretched over itself; without a pressed picture the normal
    // one is shown pressed too. E_INVALID_ARG for an empty bitmap.
    Base::result SetNormalBackgroundBitmap(const Graphics::Bitmap& bitmap);
    Base::result SetPressedBackgroundBitmap(const Graphics::Bitmap& bitmap);

    bool IsPressed() const; // a finger is down on it

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
