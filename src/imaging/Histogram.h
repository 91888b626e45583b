// The histogram graph laid over the editor's picture: the three channel histograms as filled
// shapes on one scale, on magenta, in a white frame.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"

#include <cstdint>

namespace LuFunctions {

inline constexpr int HISTOGRAM_GRAPH_HEIGHT = 48;

// Which histograms getHistogram draws.
enum HistogramMode
{
    HISTOGRAM_RED = 0,
    HISTOGRAM_GREEN = 1,
    HISTOGRAM_BLUE = 2,
    HISTOGRAM_ALL = 3, // red, then green, then blue over it
};

// A new count / 2 × 48 bitmap (ARGB8888; 128 × 48 for 256 bins) of `histograms` (red, green,
// blue, `count` bins each; the caller keeps them). Every channel is scaled by the largest
// counter of all three, whatever the mode; a mode outside 0..3 draws only background and
// frame. `lines` draws columns (drawHistogramLine) instead of filled shapes. Null, with the
// last result set, when histograms is null, count / 2 is not positive or the canvas or bitmap
// cannot be made.
Osp::Graphics::Bitmap* getHistogram(const std::uint32_t* const* histograms, int mode, int count,
                                    bool lines);

// One histogram as a filled polygon over the canvas's bounds (w × h), two bins per column:
// column x stands at the mean of bins 2x and 2x + 1, (h − 1) / maximum rows per count, so a
// column at the maximum reaches row 0. Runs of empty columns add a baseline point only every
// eighth column, so gaps of up to seven empty columns are bridged by the edge between their
// neighbours (the sparse bins of RGB565 histograms). A maximum of 0 fills only the baseline.
void drawHistogramPoly(Osp::Graphics::Canvas& canvas, const std::uint32_t* histogram,
                       const Osp::Graphics::Color& colour, double maximum);

// The same histogram as one vertical line per column, from the bottom row up to the height
// drawHistogramPoly gives the column (the mean of bins 2x and 2x + 1, on the same scale), so
// both forms agree where the polygon has a point; an empty column draws nothing. Leaves the
// canvas's foreground colour at `colour`.
void drawHistogramLine(Osp::Graphics::Canvas& canvas, const std::uint32_t* histogram,
                       const Osp::Graphics::Color& colour, double maximum);

} // namespace LuFunctions
