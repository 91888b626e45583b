#include "imaging/Histogram.h"

#include "imaging/Tone.h"
#include "platform/base/Result.h"
#include "platform/graphics/Bitmap.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;

namespace {

constexpr std::uint32_t N = 1000; // pixels behind a full bin

struct Histograms
{
    std::vector<std::uint32_t> channel[3] = {std::vector<std::uint32_t>(256, 0),
                                             std::vector<std::uint32_t>(256, 0),
                                             std::vector<std::uint32_t>(256, 0)};
    const std::uint32_t* pointers[3] = {channel[0].data(), channel[1].data(), channel[2].data()};
};

// The graph's pixels as colours without alpha, and a readable name for each.
class Graph
{
public:
    Graph(const Histograms& h, int mode, bool lines = false)
        : mBitmap(getHistogram(h.pointers, mode, 256, lines))
    {
        if (mBitmap != nullptr) mPixels = TestBitmaps::PixelsOf<std::uint32_t>(*mBitmap);
    }
    const Bitmap* bitmap() const { return mBitmap.get(); }
    std::uint32_t at(int x, int y) const { return mPixels.at(y * 128 + x) & 0xFFFFFF; }

private:
    std::unique_ptr<Bitmap> mBitmap;
    std::vector<std::uint32_t> mPixels;
};

// References, so that they are bound before any test runs whatever the order of static
// initialisation.
const Color& MAGENTA = Color::COLOR_MAGENTA;
const Color& RED = Color::COLOR_RED;
const Color& GREEN = Color::COLOR_GREEN;
const Color& BLUE = Color::COLOR_BLUE;
const Color& WHITE = Color::COLOR_WHITE;

std::uint32_t rgb(const Color& c)
{
    return c.GetRGB32() & 0xFFFFFF;
}

struct Probe
{
    int x, y;
    const Color& colour;
};

void expectPixels(const Graph& g, std::initializer_list<Probe> probes, const std::string& what)
{
    ASSERT_NE(g.bitmap(), nullptr) << what;
    for (const Probe& p : probes)
        EXPECT_EQ(g.at(p.x, p.y), rgb(p.colour)) << what << " at (" << p.x << ", " << p.y << ")";
}

// Pure red: red fills bin 255, green and blue bin 0.
Histograms pureRed()
{
    Histograms h;
    h.channel[0][255] = N;
    h.channel[1][0] = N;
    h.channel[2][0] = N;
    return h;
}

} // namespace

TEST(HistogramGraph, PureRedPictureInEveryMode)
{
    const Histograms h = pureRed();
    const Graph all(h, HISTOGRAM_ALL);
    ASSERT_NE(all.bitmap(), nullptr);
    EXPECT_EQ(all.bitmap()->GetWidth(), 128);
    EXPECT_EQ(all.bitmap()->GetHeight(), 48);
    // Red: the triangle (119, 47), (127, 23), (127, 47); green and blue its mirror at the left,
    // blue on top. Column 127 reaches row 23 (half the maximum); the frame covers the edges.
    expectPixels(all,
                 {{125, 40, RED},
                  {125, 25, MAGENTA},
                  {117, 45, MAGENTA},
                  {2, 40, BLUE},
                  {2, 27, MAGENTA},
                  {10, 45, MAGENTA},
                  {64, 24, MAGENTA},
                  {0, 0, WHITE},
                  {127, 0, WHITE},
                  {0, 47, WHITE},
                  {127, 47, WHITE},
                  {64, 47, WHITE},
                  {127, 23, WHITE},
                  {126, 30, RED},
                  {1, 30, BLUE},
                  {1, 22, MAGENTA}},
                 "all");
    expectPixels(Graph(h, HISTOGRAM_RED), {{125, 40, RED}, {2, 40, MAGENTA}}, "red");
    expectPixels(Graph(h, HISTOGRAM_GREEN), {{125, 40, MAGENTA}, {2, 40, GREEN}}, "green");
    expectPixels(Graph(h, HISTOGRAM_BLUE), {{125, 40, MAGENTA}, {2, 40, BLUE}}, "blue");
    for (int mode : {4, -1})
        expectPixels(Graph(h, mode), {{125, 40, MAGENTA}, {2, 40, MAGENTA}, {0, 20, WHITE}},
                     "mode " + std::to_string(mode));
}

// RGB565 fills every fourth (green) or eighth (red, blue) bin: the polygon bridges the empty
// columns between, so the band has no gaps. A run of eight empty columns drops to the baseline.
TEST(HistogramGraph, EmptyRunsAreBridgedUpToSevenColumns)
{
    Histograms sparse;
    for (int v = 0; v < 256; v += 8) sparse.channel[0][v] = N;
    const Graph bridged(sparse, HISTOGRAM_RED);
    ASSERT_NE(bridged.bitmap(), nullptr);
    // Column 4k holds bin 8k (mean N / 2): top row 23; columns between lie on the same edge.
    for (int x = 1; x < 124; ++x) EXPECT_EQ(bridged.at(x, 30), rgb(RED)) << "column " << x;

    Histograms gap;
    gap.channel[0][0] = gap.channel[0][1] = N;   // column 0 at the maximum
    gap.channel[0][40] = gap.channel[0][41] = N; // column 20
    const Graph dropped(gap, HISTOGRAM_RED);
    // Points: (0, 0), baseline at 8 and 16, (20, 0): between 8 and 16 only the baseline.
    expectPixels(dropped,
                 {{1, 20, RED}, {12, 40, MAGENTA}, {19, 30, RED}, {20, 10, RED}, {30, 40, MAGENTA}},
                 "gap");
}

TEST(HistogramGraph, LineForm)
{
    Histograms h;
    h.channel[0][100] = h.channel[0][101] = N; // column 50 at the maximum
    h.channel[0][120] = N;                     // column 60 at half of it: top row 23
    const Graph lines(h, HISTOGRAM_RED, true);
    expectPixels(lines,
                 {{50, 1, RED},
                  {50, 46, RED},
                  {49, 30, MAGENTA},
                  {51, 30, MAGENTA},
                  {60, 23, RED},
                  {60, 22, MAGENTA},
                  {60, 46, RED},
                  {61, 40, MAGENTA},
                  {0, 0, WHITE}},
                 "lines");
}

TEST(HistogramGraph, EmptyHistogramsAndBadArguments)
{
    const Graph empty(Histograms{}, HISTOGRAM_ALL);
    ASSERT_NE(empty.bitmap(), nullptr);
    for (int y = 1; y < 47; ++y)
        for (int x = 1; x < 127; ++x) ASSERT_EQ(empty.at(x, y), rgb(MAGENTA)) << x << ", " << y;

    Histograms h = pureRed();
    EXPECT_EQ(getHistogram(nullptr, HISTOGRAM_ALL, 256, false), nullptr);
    EXPECT_EQ(Osp::Base::GetLastResult(), Osp::Base::E_INVALID_ARG);
    EXPECT_EQ(getHistogram(h.pointers, HISTOGRAM_ALL, 1, false), nullptr);
    EXPECT_EQ(getHistogram(h.pointers, HISTOGRAM_ALL, -4, false), nullptr);

    // An odd count draws count / 2 columns and still scales by every bin.
    std::unique_ptr<Bitmap> odd(getHistogram(h.pointers, HISTOGRAM_ALL, 255, false));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetWidth(), 127);
}

// From a real picture's histograms through to the graph, as the editor asks for it.
TEST(HistogramGraph, FromPictureHistograms)
{
    const int w = 47, h = 33;
    std::vector<std::uint32_t> px(w * h, 0xFFFF0000u);
    std::uint32_t** hist = getHistograms256ARGB8888(Dimension(w, h), px.data(), nullptr);
    ASSERT_NE(hist, nullptr);
    std::unique_ptr<Bitmap> graph(getHistogram(hist, HISTOGRAM_ALL, 256, false));
    deleteHistograms(hist);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetWidth(), 128);
    EXPECT_EQ(graph->GetHeight(), 48);
}
