/*
 * Renders channel histograms into a new bitmap, two bins per pixel column. getHistogram finds one
 * common maximum, clears a canvas, draws the chosen channels through one of two interchangeable
 * drawing functions, then frames the result and builds the bitmap from the canvas. Both drawing
 * functions take column heights from columnTop and must test columnEmpty first.
 */
#include "imaging/Histogram.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Result.h"
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <memory>

namespace LuFunctions {

namespace {

using Osp::Base::E_INVALID_ARG;
using Osp::Base::E_SUCCESS;
using Osp::Base::SetLastResult;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Canvas;
using Osp::Graphics::Color;
using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

constexpr int EMPTY_RUN = 8; // an empty run adds one baseline point per this many columns

struct Channel
{
    // Serves both as the position in the histograms array and as the mode that selects this
    // channel alone.
    int index;
    const Color& colour;
};
// Array order is drawing order, so later channels cover earlier ones.
const Channel CHANNELS[3] = {
    {0, Color::COLOR_RED}, {1, Color::COLOR_GREEN}, {2, Color::COLOR_BLUE}};

// Row of the top of column x: its two bins' mean, scaled, rounded half up, from the bottom.
// The sum is taken in double so that no pair of counters can overflow.
int columnTop(const std::uint32_t* histogram, int x, double scale, int bottom)
{
    const double sum = double(histogram[2 * x]) + histogram[2 * x + 1];
    // With bottom 47, scale 1 and counters 30 and 11, the mean 20.5 rounds to 21 and the top is
    // row 26.
    return bottom - int(sum * 0.5 * scale + 0.5);
}

bool columnEmpty(const std::uint32_t* histogram, int x)
{
    return histogram[2 * x] == 0 && histogram[2 * x + 1] == 0;
}

double largestCounter(const std::uint32_t* const* histograms, int count)
{
    std::uint32_t largest = 0;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < count; ++i) largest = std::max(largest, histograms[c][i]);
    return largest;
}

} // namespace

void drawHistogramPoly(Canvas& canvas, const std::uint32_t* histogram, const Color& colour,
                       double maximum)
{
    const Rectangle bounds = canvas.GetBounds();
    const int bottom = bounds.height - 1;
    // A maximum of 0 makes this infinite; that does no harm while every column is empty, because
    // columnTop is then not called.
    const double scale = bottom / maximum;
    Osp::Base::Collection::ArrayList points;
    // Room for the worst case: one point per column plus the two baseline ends.
    points.Construct(bounds.width + 2);
    points.Add(new Point(0, bottom));
    int emptyRun = 0;
    for (int x = 0; x < bounds.width; ++x) {
        if (columnEmpty(histogram, x)) {
            // Restarting the count gives a run of 16 empty columns two baseline points, at its
            // eighth and sixteenth columns.
            if (++emptyRun == EMPTY_RUN) {
                points.Add(new Point(x, bottom));
                emptyRun = 0;
            }
        } else {
            points.Add(new Point(x, columnTop(histogram, x, scale, bottom)));
            emptyRun = 0;
        }
    }
    // Brings the outline back down to the baseline, so the closing edge runs along the bottom row.
    points.Add(new Point(bounds.width - 1, bottom));
    canvas.FillPolygon(colour, points);
    points.RemoveAll(true);
}

void drawHistogramLine(Canvas& canvas, const std::uint32_t* histogram, const Color& colour,
                       double maximum)
{
    const Rectangle bounds = canvas.GetBounds();
    const int bottom = bounds.height - 1;
    const double scale = bottom / maximum;
    canvas.SetForegroundColor(colour);
    for (int x = 0; x < bounds.width; ++x) {
        // Without this skip, an empty column at maximum 0 would turn 0 × infinity, not a number,
        // into an int.
        if (columnEmpty(histogram, x)) continue;
        canvas.DrawLine(Point(x, bottom), Point(x, columnTop(histogram, x, scale, bottom)));
    }
}

Bitmap* getHistogram(const std::uint32_t* const* histograms, int mode, int count, bool lines)
{
    const Rectangle area(0, 0, count / 2, HISTOGRAM_GRAPH_HEIGHT);
    if (histograms == nullptr || area.width <= 0) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    // Owned by smart pointers so that each early return frees both.
    auto canvas = std::make_unique<Canvas>();
    auto bitmap = std::make_unique<Bitmap>();
    Osp::Base::result r = canvas->Construct(area);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    canvas->SetBackgroundColor(Color::COLOR_MAGENTA);
    canvas->Clear();
    const double maximum = largestCounter(histograms, count);
    const auto draw = lines ? drawHistogramLine : drawHistogramPoly;
    for (const Channel& channel : CHANNELS)
        if (mode == HISTOGRAM_ALL || mode == channel.index)
            draw(*canvas, histograms[channel.index], channel.colour, maximum);
    // Set after the channels because drawHistogramLine changes the foreground colour; drawn last,
    // the frame stays on top.
    canvas->SetForegroundColor(Color::COLOR_WHITE);
    canvas->DrawRectangle(area);
    r = bitmap->Construct(*canvas, area);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    // The caller takes ownership of the bitmap, while the canvas is destroyed here.
    return bitmap.release();
}

} // namespace LuFunctions
