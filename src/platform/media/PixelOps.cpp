#include "platform/media/PixelOps.h"

#include <algorithm>
#include <cassert>

namespace Osp::Media {

namespace {

// a / b rounded to nearest for positive a and b.
int RoundedQuotient(std::int64_t a, std::int64_t b)
{
    return static_cast<int>((2 * a + b) / (2 * b));
}

} // namespace

Graphics::Dimension FitIntoBox(const Graphics::Dimension& picture, const Graphics::Dimension& box)
{
    assert(picture.width > 0 && picture.height > 0 && box.width > 0 && box.height > 0);
    const std::int64_t w = picture.width, h = picture.height, bw = box.width, bh = box.height;
    if (w <= bw && h <= bh) return picture;
    // The height limits when w / h <= bw / bh; then w × bh / h <= bw, so rounding keeps the
    // width inside the box (and likewise the other way round).
    if (w * bh <= h * bw) return {std::max(1, RoundedQuotient(w * bh, h)), box.height};
    return {box.width, std::max(1, RoundedQuotient(h * bw, w))};
}

void NarrowToRgb565(const std::uint32_t* source, std::uint16_t* target, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = source[i];
        target[i] = static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) |
                                               ((p >> 3) & 0x001F));
    }
}

void WidenFromRgb565(const std::uint16_t* source, std::uint32_t* target, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t w = source[i];
        target[i] = 0xFF000000u | ((w & 0xF800) << 8) | ((w & 0x07E0) << 5) | ((w & 0x001F) << 3);
    }
}

} // namespace Osp::Media
