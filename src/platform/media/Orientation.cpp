#include "platform/media/PixelOps.h"

#include <algorithm>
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

void OrientBand(const PixelView& band, int first, int storedHeight, int orientation,
                std::uint32_t* target)
{
    const Turn& t = TurnOf(orientation);
    const std::ptrdiff_t w = band.width, h = storedHeight, rows = band.height;
    if (!t.swap) {
        // Stored row y is upright row y (mirrorY: h - 1 - y), read backwards with mirrorX.
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
            const std::ptrdiff_t y = first + r;
            const std::uint32_t* from = band.pixels + r * w;
            std::uint32_t* to = target + (t.mirrorY ? h - 1 - y : y) * w;
            if (t.mirrorX)
                std::reverse_copy(from, from + w, to);
            else
                std::memcpy(to, from, std::size_t(w) * sizeof *to);
        }
        return;
    }
    // Stored (x, y) is upright (y, x), mirrored along the flagged stored axes: the band fills
    // a run of `rows` pixels in every upright row, so each write stays within a cache line or
    // two while the reads walk down the band's columns.
    for (std::ptrdiff_t x = 0; x < w; ++x) {
        std::uint32_t* to = target + (t.mirrorX ? w - 1 - x : x) * h;
        const std::uint32_t* from = band.pixels + x;
        if (t.mirrorY) {
            to += h - 1 - first;
            for (std::ptrdiff_t r = 0; r < rows; ++r) to[-r] = from[r * w];
        } else {
            to += first;
            for (std::ptrdiff_t r = 0; r < rows; ++r) to[r] = from[r * w];
        }
    }
}

} // namespace Osp::Media
