#include "platform/media/PixelOps.h"

#include <cstring>

namespace Osp::Media {

namespace {

// How the upright picture reads the stored one: target (x, y) comes from stored (x, y), or
// (y, x) when the sides swap, then mirrored along the flagged stored axes.
struct Turn
{
    bool swap;
    bool mirrorX;
    bool mirrorY;
};

constexpr Turn kTurns[9] = {
    {false, false, false}, // 0: none
    {false, false, false}, // 1: upright
    {false, true, false},  // 2: mirrored left to right
    {false, true, true},   // 3: half turn
    {false, false, true},  // 4: mirrored top to bottom
    {true, false, false},  // 5: transposed
    {true, false, true},   // 6: stored a quarter counter-clockwise, turned clockwise
    {true, true, true},    // 7: transversed
    {true, true, false},   // 8: stored a quarter clockwise, turned counter-clockwise
};

const Turn& TurnOf(int orientation)
{
    return orientation >= 1 && orientation <= 8 ? kTurns[orientation] : kTurns[0];
}

} // namespace

Graphics::Dimension UprightSize(const Graphics::Dimension& stored, int orientation)
{
    return TurnOf(orientation).swap ? Graphics::Dimension(stored.height, stored.width) : stored;
}

void OrientInto(const PixelView& source, int orientation, std::uint32_t* target)
{
    const Turn& t = TurnOf(orientation);
    const std::ptrdiff_t w = source.width, h = source.height;
    const std::ptrdiff_t outW = t.swap ? h : w, outH = t.swap ? w : h;
    // Along a target row the stored x moves (no swap) or the stored y moves (swap).
    const std::ptrdiff_t step = t.swap ? (t.mirrorY ? -w : w) : (t.mirrorX ? -1 : 1);
    for (std::ptrdiff_t y = 0; y < outH; ++y) {
        std::ptrdiff_t sx = t.swap ? y : 0, sy = t.swap ? 0 : y;
        if (t.mirrorX) sx = w - 1 - sx;
        if (t.mirrorY) sy = h - 1 - sy;
        const std::uint32_t* from = source.pixels + sy * w + sx;
        std::uint32_t* to = target + y * outW;
        if (step == 1)
            std::memcpy(to, from, std::size_t(outW) * sizeof *to);
        else
            for (std::ptrdiff_t x = 0; x < outW; ++x) to[x] = from[x * step];
    }
}

} // namespace Osp::Media
