// A text on a background colour or picture. The defaults: black text of 16 pixels, left
// aligned and vertically centred, wrapped at word ends, on no background.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/controls/ControlTypes.h"

#include <memory>

namespace Osp::Ui::Controls {

enum LabelTextStyle
{
    LABEL_TEXT_STYLE_NORMAL = 0,
    LABEL_TEXT_STYLE_BOLD = 1,
    LABEL_TEXT_STYLE_ITALIC = 2,
};

class Label : public Control
{
public:
    Label();
    ~Label() override;

    Base::result Construct(const Graphics::Rectangle& rect, const Base::String& text);

    void SetText(const Base::String& text);
    Base::String GetText() const;
    // Size in logical pixels (> 0, else E_INVALID_ARG).
    Base::result SetTextConfig(int size, LabelTextStyle style);
    int GetTextSize() const;
    LabelTextStyle GetTextStyle() const;
    void SetTextColor(const Graphics::Color& color);
    Graphics::Color GetTextColor() const;
    void SetTextHorizontalAlignment(HorizontalAlignment alignment);
    void SetTextVerticalAlignment(VerticalAlignment alignment);
    void SetBackgroundColor(const Graphics::Color& color);
    Graphics::Color GetBackgroundColor() const;
    // A copy, stretched over the label under the text; E_INVALID_ARG for an empty bitmap.
    Base::result SetBackgroundBitmap(const Graphics::Bitmap& bitmap);
    // Background pixels of exactly this colour (the background colour or the picture's) are
    // not drawn, so what lies beneath shows through.
    void SetChromaKeyColor(const Graphics::Color& color);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
