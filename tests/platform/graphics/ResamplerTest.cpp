#include "platform/graphics/Resampler.h"

#include "support/BandHelpersFor.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Osp::Graphics;

namespace {

// Collects the bands a resampler hands on into the window's picture, checking that they come
// in order, without gaps and no taller than a band.
class Collected : public RowSink
{
public:
    explicit Collected(const Rectangle& window)
        : pixels(std::size_t(window.width) * window.height), next(window.y), mWindow(window)
    {}
    void PutRows(int first, const PixelView& band) override
    {
        EXPECT_EQ(first, next);
        EXPECT_EQ(band.width, mWindow.width);
        EXPECT_LE(band.height, Resampler::kBandRows);
        next = first + band.height;
        std::copy_n(band.pixels, std::size_t(band.width) * band.height,
                    pixels.begin() + std::ptrdiff_t(first - mWindow.y) * mWindow.width);
    }
    std::vector<std::uint32_t> pixels;
    int next; // the row expected next

private:
    Rectangle mWindow;
};

std::vector<std::uint32_t> Noise(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (auto& p : px) p = std::uint32_t(random());
    return px;
}

// The window of `source` (w wide) resampled with its rows fed in bands of `bandRows`, every
// row of the source included.
std::vector<std::uint32_t> Banded(const std::vector<std::uint32_t>& source, int w,
                                  const ResampleMapping& m, int bandRows)
{
    const int h = int(source.size()) / w;
    Collected out(m.window);
    Resampler resampler;
    EXPECT_EQ(resampler.Construct(w, {}, m, out), 0u);
    for (int y = 0; y < h; y += bandRows)
        resampler.PutRows(y, {source.data() + std::size_t(y) * w, w, std::min(bandRows, h - y)});
    EXPECT_EQ(out.next, m.window.y + m.window.height);
    return out.pixels;
}

// Takes the window's rows in any order, from any thread, as Run hands them on in bands.
class Gathered : public RowSink
{
public:
    explicit Gathered(const Rectangle& window)
        : pixels(std::size_t(window.width) * window.height), mWindow(window)
    {}
    void PutRows(int first, const PixelView& band) override
    {
        std::copy_n(band.pixels, std::size_t(band.width) * band.height,
                    pixels.begin() + std::ptrdiff_t(first - mWindow.y) * mWindow.width);
    }
    std::vector<std::uint32_t> pixels;

private:
    Rectangle mWindow;
};

// Run on one thread, whose bands of rows come in order.
std::vector<std::uint32_t> FromMemory(const void* pixels, int w, int h, SourceFormat format,
                                      const ResampleMapping& m)
{
    const BandHelpersFor alone(0);
    Collected out(m.window);
    const int pitch = w * format.bitsPerPixel / 8;
    EXPECT_EQ(Resampler::Run({pixels, w, h, pitch, format}, m, out), 0u);
    EXPECT_EQ(out.next, m.window.y + m.window.height);
    return out.pixels;
}

// One axis in double precision: the area average's overlaps when it shrinks, the linear
// interpolation between pixel centres (clamped at the ends) otherwise.
std::vector<double> ExactWeights(int first, int length, int output, int o, int sourceSize)
{
    std::vector<double> w(std::size_t(sourceSize), 0.0);
    const double step = double(length) / output;
    if (length > output) {
        const double a = o * step, b = a + step;
        for (int i = 0; i < length; ++i)
            w[std::size_t(first + i)] =
                std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i))) / step;
    } else {
        const double u = std::clamp((o + 0.5) * step - 0.5, 0.0, length - 1.0);
        const int k = std::min(int(u), length - 1);
        w[std::size_t(first + k)] += 1.0 - (u - k);
        if (k + 1 < length) w[std::size_t(first + k + 1)] += u - k;
    }
    return w;
}

// The reference: every window pixel summed over the whole source in two dimensions at once.
std::vector<std::uint32_t> Exact(const std::vector<std::uint32_t>& src, int sw, int sh,
                                 const ResampleMapping& m)
{
    const Rectangle& a = m.area;
    std::vector<std::uint32_t> out;
    for (int y = m.window.y; y < m.window.y + m.window.height; ++y) {
        const std::vector<double> wy = ExactWeights(a.y, a.height, m.output.height, y, sh);
        for (int x = m.window.x; x < m.window.x + m.window.width; ++x) {
            const std::vector<double> wx = ExactWeights(a.x, a.width, m.output.width, x, sw);
            double sum[4] = {};
            for (int j = 0; j < sh; ++j)
                for (int i = 0; i < sw; ++i)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += wy[std::size_t(j)] * wx[std::size_t(i)] *
                                  ((src[std::size_t(j) * sw + i] >> (8 * k)) & 0xFF);
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= std::uint32_t(std::lround(sum[k])) << (8 * k);
            out.push_back(p);
        }
    }
    return out;
}

int WorstChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int k = 0; k < 4; ++k)
            worst = std::max(
                worst, std::abs(int((a[i] >> (8 * k)) & 0xFF) - int((b[i] >> (8 * k)) & 0xFF)));
    return worst;
}

std::string Describe(const ResampleMapping& m)
{
    const auto r = [](const Rectangle& r) {
        return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
               std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
    };
    return "area " + r(m.area) + " to " + std::to_string(m.output.width) + "x" +
           std::to_string(m.output.height) + " window " + r(m.window);
}

Rectangle Whole(const Dimension& d)
{
    return Rectangle(0, 0, d.width, d.height);
}

} // namespace

// Fixed-point weights stay within one level of the exact result, on each axis shrinking or
// enlarging; an unchanged size comes out exact; the bands the rows arrive in, and whether rows
// outside the area are fed, change no bit.
TEST(Resampler, AgreesWithTheExactResultOnEveryKindOfAxis)
{
    const std::vector<std::uint32_t> noise = Noise(47, 33, 7);
    const Rectangle all(0, 0, 47, 33);
    const ResampleMapping cases[] = {
        {all, {47, 33}, Whole({47, 33})},              // unchanged
        {all, {46, 32}, Whole({46, 32})},              // shrinks by less than a pixel
        {all, {23, 16}, Whole({23, 16})},              // about half
        {all, {10, 7}, Whole({10, 7})},                //
        {all, {1, 1}, Whole({1, 1})},                  // everything into one pixel
        {all, {47, 1}, Whole({47, 1})},                // one axis only
        {all, {3, 33}, Whole({3, 33})},                //
        {all, {101, 70}, Whole({101, 70})},            // enlarges both
        {all, {200, 9}, Whole({200, 9})},              // enlarges one, shrinks the other
        {all, {5, 90}, Whole({5, 90})},                //
        {{3, 2, 40, 29}, {100, 70}, Whole({100, 70})}, // an area inside the picture
        {{3, 2, 40, 29}, {13, 11}, Whole({13, 11})},   //
        {{46, 0, 1, 33}, {4, 5}, Whole({4, 5})},       // the last column alone
    };
    for (const ResampleMapping& m : cases) {
        SCOPED_TRACE(Describe(m));
        const std::vector<std::uint32_t> out = FromMemory(noise.data(), 47, 33, {}, m);
        EXPECT_LE(WorstChannelDifference(out, Exact(noise, 47, 33, m)), 1);
        if (m.output == Dimension(m.area.width, m.area.height)) {
            EXPECT_EQ(out, noise);
        }
        for (int bandRows : {1, 5, 33}) {
            const std::vector<std::uint32_t> banded = Banded(noise, 47, m, bandRows);
            EXPECT_SAME_PIXELS(out.data(), banded.data(), m.window.width, m.window.height, 32);
        }
    }
}

// A window of the output is exactly that part of the whole output, whatever the axes do.
// Split into bands of rows that helpers take, a run gives the bits of one window in one.
TEST(Resampler, ARunInBandsGivesTheBitsOfOneWindow)
{
    const int w = 2560, h = 1600;
    const std::vector<std::uint32_t> source = Noise(w, h, 7);
    const struct
    {
        ResampleMapping mapping;
        SourceFormat format;
    } cases[] = {
        // The editor's whole picture on its screen, and a part of it enlarged.
        {{Rectangle(0, 0, w, h), {480, 300}, Rectangle(0, 0, 480, 300)}, {32, Widening::Shift}},
        {{Rectangle(0, 0, w, h), {480, 300}, Rectangle(0, 0, 480, 300)}, {16, Widening::Replicate}},
        {{Rectangle(100, 200, 300, 240), {1500, 1200}, Rectangle(40, 10, 1400, 1100)},
         {32, Widening::Shift}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.bitsPerPixel);
        const ResampleMapping& m = c.mapping;
        const int pitch = w * c.format.bitsPerPixel / 8;
        const auto run = [&](int helpers) {
            const BandHelpersFor split(helpers);
            Gathered out(m.window);
            EXPECT_EQ(Resampler::Run({source.data(), w, h, pitch, c.format}, m, out), 0u);
            return out.pixels;
        };
        EXPECT_EQ(run(7), run(0));
    }
}

TEST(Resampler, AWindowIsThatPartOfTheWholeOutput)
{
    const std::vector<std::uint32_t> noise = Noise(47, 33, 11);
    const Rectangle area(3, 2, 40, 29);
    const Dimension outputs[] = {{100, 70}, {13, 11}, {200, 9}};
    const Rectangle windows[] = {{30, 20, 47, 33}, {0, 0, 1, 1}, {5, 3, 7, 4}, {12, 0, 1, 9}};
    for (const Dimension& output : outputs) {
        const std::vector<std::uint32_t> whole =
            FromMemory(noise.data(), 47, 33, {}, {area, output, Whole(output)});
        for (Rectangle w : windows) {
            w.x = std::min(w.x, output.width - 1), w.y = std::min(w.y, output.height - 1);
            w.width = std::min(w.width, output.width - w.x);
            w.height = std::min(w.height, output.height - w.y);
            const ResampleMapping m{area, output, w};
            SCOPED_TRACE(Describe(m));
            std::vector<std::uint32_t> part;
            for (int y = w.y; y < w.y + w.height; ++y)
                for (int x = w.x; x < w.x + w.width; ++x)
                    part.push_back(whole[std::size_t(y) * output.width + x]);
            const std::vector<std::uint32_t> out = FromMemory(noise.data(), 47, 33, {}, m);
            EXPECT_SAME_PIXELS(part.data(), out.data(), w.width, w.height, 32);
        }
    }
}

// More output rows than fit in one band, and a shrink by less than one pixel, where nearly
// every source row adds to two output rows.
TEST(Resampler, TallPicturesAndSlightShrinks)
{
    const std::vector<std::uint32_t> noise = Noise(9, 300, 3);
    for (Dimension t :
         {Dimension(9, 299), Dimension(8, 150), Dimension(5, 37), Dimension(4, 601)}) {
        const ResampleMapping m{Rectangle(0, 0, 9, 300), t, Whole(t)};
        SCOPED_TRACE(Describe(m));
        const std::vector<std::uint32_t> out = Banded(noise, 9, m, 7);
        EXPECT_LE(WorstChannelDifference(out, Exact(noise, 9, 300, m)), 1);
    }
}

// A uniform area keeps its exact value, alpha included, in either direction.
TEST(Resampler, AUniformAreaKeepsItsValue)
{
    const std::vector<std::uint32_t> uniform(101 * 7, 0x80C0FF01u);
    for (Dimension t : {Dimension(13, 3), Dimension(1, 1), Dimension(300, 20), Dimension(50, 7)}) {
        const std::vector<std::uint32_t> out =
            FromMemory(uniform.data(), 101, 7, {}, {Rectangle(0, 0, 101, 7), t, Whole(t)});
        EXPECT_EQ(out, std::vector<std::uint32_t>(std::size_t(t.width) * t.height, 0x80C0FF01u))
            << t.width << "x" << t.height;
    }
}

// RGB565 is widened first, by the shift or by copying the high bits into the low ones, and
// then resampled exactly as the BGRA words of that widening are.
TEST(Resampler, Rgb565IsWidenedThenResampledAsBgra)
{
    std::mt19937 random(5);
    std::vector<std::uint16_t> words(47 * 33);
    for (auto& w : words) w = std::uint16_t(random());
    words[0] = 0xFFFF;
    struct Case
    {
        Widening widening;
        std::uint32_t (*widen)(std::uint32_t);
        std::uint32_t white;
    } cases[] = {
        {Widening::Shift,
         [](std::uint32_t p) {
             return 0xFF000000u | (p >> 11) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3;
         },
         0xFFF8FCF8u},
        {Widening::Replicate,
         [](std::uint32_t p) {
             const std::uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
             return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 |
                    (b << 3 | b >> 2);
         },
         0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> wide;
        for (std::uint16_t w : words) wide.push_back(c.widen(w));
        EXPECT_EQ(wide[0], c.white);
        for (Dimension t : {Dimension(47, 33), Dimension(20, 13), Dimension(95, 70)}) {
            const ResampleMapping m{Rectangle(1, 1, 45, 31), t, Whole(t)};
            SCOPED_TRACE(Describe(m));
            const std::vector<std::uint32_t> expected = FromMemory(wide.data(), 47, 33, {}, m);
            const std::vector<std::uint32_t> out =
                FromMemory(words.data(), 47, 33, {16, c.widening}, m);
            EXPECT_SAME_PIXELS(expected.data(), out.data(), t.width, t.height, 32);
        }
    }
}
