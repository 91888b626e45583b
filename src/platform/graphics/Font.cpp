/*
 * Keeps a font's style and pixel size behind a private Impl and builds a QFont from them on
 * request. Construct is the step that checks and stores both values; copies carry them into an
 * Impl of their own.
 */
#include "platform/graphics/Font.h"

#include "platform/base/Result.h"
#include "platform/graphics/FontImpl.h"

namespace Osp::Graphics {

namespace {
constexpr const char* FONT_FAMILY = "DejaVu Sans";
constexpr int KNOWN_STYLES = FONT_STYLE_PLAIN | FONT_STYLE_BOLD | FONT_STYLE_ITALIC;
} // namespace

QFont Font::Impl::ToQFont() const
{
    QFont f(QString::fromLatin1(FONT_FAMILY));
    f.setPixelSize(size);
    f.setBold((style & FONT_STYLE_BOLD) != 0);
    f.setItalic((style & FONT_STYLE_ITALIC) != 0);
    return f;
}

Font::Font() : mImpl(std::make_unique<Impl>()) {}

Font::Font(const Font& other) : mImpl(std::make_unique<Impl>(*other.mImpl)) {}

// Assigns through the pointer, so the two fonts go on owning separate Impls.
Font& Font::operator=(const Font& other)
{
    *mImpl = *other.mImpl;
    return *this;
}

Font::~Font() = default;

Base::result Font::Construct(int style, int size)
{
    // Both checks come before the writes, so a refused call leaves the font unchanged. Style 6,
    // bold and italic, passes; style 8 is refused.
    if (size <= 0 || (style & ~KNOWN_STYLES) != 0) return Base::Report(Base::E_INVALID_ARG);
    mImpl->style = style;
    mImpl->size = size;
    return Base::Report(Base::E_SUCCESS);
}

int Font::GetSize() const
{
    return mImpl->size;
}

int Font::GetStyle() const
{
    return mImpl->style;
}

} // namespace Osp::Graphics
