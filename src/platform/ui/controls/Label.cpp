/*
 * Keeps a label's text, styling and background in a State that the paint callback reads whenever
 * the control is painted. Construct builds the control and installs that callback; the setters
 * write State and then ask for an update. The picture is kept twice, as given and with the chroma
 * key applied, so the per-pixel work is done when the picture or the key changes and not while
 * painting. Both setters recompute the shown picture from the original, so they may be called in
 * either order.
 */
#include "platform/ui/controls/Label.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Look.h"

#include <optional>

namespace Osp::Ui::Controls {

using Base::result;

namespace {
constexpr int DEFAULT_TEXT_SIZE = 16;
constexpr int PADDING = 2; // logical pixels between the text and the label's edges

// The picture with every pixel of the key colour made transparent.
QImage keyed(const QImage& image, std::optional<Graphics::Color> key)
{
    if (!key || image.isNull()) return image;
    // ARGB32 is not premultiplied, so the stored colour channels can be compared with the key
    // directly.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // The key's own alpha is overwritten with 255, and only fully opaque pixels can match: key
    // 0x00FF00FF clears 0xFFFF00FF but leaves 0x80FF00FF as it is.
    const QRgb k = key->GetRGB32() | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] | 0xFF000000u) == k && qAlpha(row[x]) == 255) row[x] = 0;
    }
    return out;
}
} // namespace

struct Label::State
{
    Base::String text;
    int textSize = DEFAULT_TEXT_SIZE;
    LabelTextStyle style = LABEL_TEXT_STYLE_NORMAL;
    Graphics::Color textColor = Graphics::Color::COLOR_BLACK;
    Graphics::Color background = Graphics::Color(0, 0, 0, 0);
    HorizontalAlignment horizontal = ALIGNMENT_LEFT;
    VerticalAlignment vertical = ALIGNMENT_MIDDLE;
    QImage picture;
    QImage shownPicture; // the picture after the chroma key
    std::optional<Graphics::Color> chromaKey;
};

Label::Label() : mState(std::make_unique<State>()) {}

Label::~Label() = default;

result Label::Construct(const Graphics::Rectangle& rect, const Base::String& text)
{
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    mState->text = text;
    State* s = mState.get();
    // The callback holds a plain pointer to State, which mState owns and does not replace for the
    // label's lifetime.
    impl.paintLook = [s](QPainter& p, const QRect& r) {
        // A key equal to the background colour suppresses the fill; the picture has had its own
        // matching pixels cleared beforehand.
        const bool keyedOut = s->chromaKey && *s->chromaKey == s->background;
        if (!keyedOut) p.fillRect(r, Look::ToQColor(s->background));
        Look::DrawImage(p, r, s->shownPicture);
        // The painter works in physical pixels, so the padding is scaled: at scale 2 the text gets
        // 4 pixels free on the left and right. Top and bottom get none.
        const int pad = PADDING * Screen::GetScale();
        Look::DrawText(p, r.adjusted(pad, 0, -pad, 0), Base::ToQString(s->text), s->textSize,
                       Look::ToQColor(s->textColor),
                       Look::AlignmentFlags(s->horizontal, s->vertical) | Qt::TextWordWrap,
                       s->style == LABEL_TEXT_STYLE_BOLD, s->style == LABEL_TEXT_STYLE_ITALIC);
    };
    return r;
}

void Label::SetText(const Base::String& text)
{
    mState->text = text;
    GetImpl().Update();
}

Base::String Label::GetText() const
{
    return mState->text;
}

result Label::SetTextConfig(int size, LabelTextStyle style)
{
    // A rejected size leaves the old size and style both in place.
    if (size <= 0) return Base::Report(Base::E_INVALID_ARG);
    mState->textSize = size;
    mState->style = style;
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

int Label::GetTextSize() const
{
    return mState->textSize;
}

LabelTextStyle Label::GetTextStyle() const
{
    return mState->style;
}

void Label::SetTextColor(const Graphics::Color& color)
{
    mState->textColor = color;
    GetImpl().Update();
}

Graphics::Color Label::GetTextColor() const
{
    return mState->textColor;
}

void Label::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    mState->horizontal = alignment;
    GetImpl().Update();
}

void Label::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    mState->vertical = alignment;
    GetImpl().Update();
}

void Label::SetBackgroundColor(const Graphics::Color& color)
{
    mState->background = color;
    GetImpl().Update();
}

Graphics::Color Label::GetBackgroundColor() const
{
    return mState->background;
}

result Label::SetBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    QImage image = Look::ImageOf(bitmap);
    if (image.isNull()) return Base::Report(Base::E_INVALID_ARG);
    mState->picture = std::move(image);
    mState->shownPicture = keyed(mState->picture, mState->chromaKey);
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

void Label::SetChromaKeyColor(const Graphics::Color& color)
{
    mState->chromaKey = color;
    // Starting from the untouched picture brings back pixels that an earlier key had cleared.
    mState->shownPicture = keyed(mState->picture, mState->chromaKey);
    GetImpl().Update();
}

} // namespace Osp::Ui::Controls
