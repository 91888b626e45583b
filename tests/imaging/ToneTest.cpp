/*
 * Holds the tone routines to worked numbers and, bit by bit, to the plain versions in ToneOracle:
 * lookup tables, saturation, grey, negative, histograms, white balance and automatic levels.
 * Tables travel as one array of three times 256 entries, for red, green and blue in that order.
 * The sliders and the two automatic steps build such an array, and the pixel passes then look
 * their channels up in it. The vector path is state that outlasts a test, so fixtures derived from
 * OnTonePath set it before the body and put the old one back; the other tests run on whatever path
 * is current.
 */
#include "imaging/Tone.h"
#include "imaging/ToneLoops.h"
#include "platform/base/VectorPath.h"

#include "imaging/oracle/ToneOracle.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Image.h"
#include "support/PixelCompare.h"
#include "support/RealPaths.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace LuFunctions;
using Osp::Base::CurrentVectorPath;
using Osp::Base::SetVectorPath;
using Osp::Base::SupportsVectorPath;
using Osp::Base::VectorPath;
using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

namespace {

// Frees the arrays that getGradationLUTs256 and getDefaultLUTs256 hand over to their caller.
// unique_ptr does not call it for a null pointer.
struct LutsDeleter
{
    void operator()(std::uint8_t* p) const { delete[] p; }
};
using Luts = std::unique_ptr<std::uint8_t[], LutsDeleter>;

// Tables from the three sliders alone: with both automatic steps off no picture is needed. The
// neutral setting is 100, 50, 100.
Luts gradation(int brightness, int gamma, int contrast)
{
    return Luts(getGradationLUTs256(false, false, brightness, gamma, contrast, nullptr));
}

// Random entries make a lookup with a wrong index, or in another channel's table, likely to give a
// different byte; a smooth curve could hide it.
std::vector<std::uint8_t> randomLuts(unsigned seed)
{
    return TestBitmaps::Random<std::uint8_t>(LUTS_BYTES, seed);
}

// Histograms spread evenly over [from, to] in all three channels, `perBin` counts each.
std::vector<std::vector<std::uint32_t>> evenHistograms(int from, int to, std::uint32_t perBin)
{
    std::vector<std::vector<std::uint32_t>> h(3, std::vector<std::uint32_t>(256, 0));
    for (auto& channel : h)
        for (int v = from; v <= to; ++v) channel[v] = perBin;
    return h;
}

// The pixel count must equal the sum of one channel's bins, because the cut at each end is a share
// of it. It is passed as a picture one row high.
LevelRange rangeOf(const std::vector<std::vector<std::uint32_t>>& h, int pixels)
{
    const std::uint32_t* p[3] = {h[0].data(), h[1].data(), h[2].data()};
    return getAutoLevelsRange(p, Dimension(pixels, 1));
}

struct NamedPath
{
    VectorPath path;
    const char* name;
};
// The one list behind both the paths tested and their names, so a path added here is run and named
// without further changes.
constexpr NamedPath PATHS[] = {
    {VectorPath::Plain, "plain"}, {VectorPath::Avx2, "avx2"}, {VectorPath::Avx512Vbmi, "vbmi"}};

// Lists paths the processor may lack as well: the fixture skips those when the test starts, so
// they show up as skipped instead of vanishing from the list.
std::vector<VectorPath> everyPath()
{
    std::vector<VectorPath> paths;
    for (const NamedPath& p : PATHS) paths.push_back(p.path);
    return paths;
}
// Shared by the instantiations below, which pair it with picture sizes or use it alone.
const auto allPaths = testing::ValuesIn(everyPath());

// The result becomes part of a test name, which googletest wants unique and made of letters,
// digits and underscores. Two paths without an entry in PATHS would both be "unknown" and clash.
std::string nameOf(VectorPath path)
{
    for (const NamedPath& p : PATHS)
        if (p.path == path) return p.name;
    return "unknown";
}

// These two overloads let OnTonePath take a bare path or a path paired with a size. A fixture with
// another kind of parameter needs its own overload here.
VectorPath pathOf(VectorPath path)
{
    return path;
}
VectorPath pathOf(const std::tuple<VectorPath, Dimension>& param)
{
    return std::get<0>(param);
}

// A test that runs the passes on the path of its parameter, skipped where the processor lacks
// that path; the path taken before comes back afterwards.
template <typename Param> class OnTonePath : public testing::TestWithParam<Param>
{
protected:
    void SetUp() override
    {
        const VectorPath path = pathOf(this->GetParam());
        // GTEST_SKIP returns from SetUp, so an unsupported path is never set and the body does not
        // run; its instructions would end the process. TearDown still runs, and then sets the path
        // that is already current.
        if (!SupportsVectorPath(path))
            GTEST_SKIP() << "this processor cannot take the " << nameOf(path) << " path";
        SetVectorPath(path);
    }
    void TearDown() override { SetVectorPath(mBefore); }

private:
    // Initialised while the fixture is constructed, which is before SetUp changes the path.
    // googletest builds a new fixture for each test, so the value is fresh each time.
    const VectorPath mBefore = CurrentVectorPath();
};

} // namespace

TEST(GradationLUTs, NeutralValuesGiveIdentity)
{
    // Brightness 100 adds nothing, gamma 50 is an exponent of 1 and contrast 100 has weight 0, so
    // each entry must equal its index.
    const Luts t = gradation(100, 50, 100);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::memcmp(t.get(), defaultLUTs.data(), LUTS_BYTES), 0);
    const Luts copy(getDefaultLUTs256());
    EXPECT_EQ(std::memcmp(copy.get(), defaultLUTs.data(), LUTS_BYTES), 0);
    EXPECT_EQ(defaultNormLUT[0], 0.0);
    EXPECT_EQ(defaultNormLUT[255], 1.0);
    // Compared without a tolerance, so the table must hold the quotient itself; a product with a
    // rounded 1 / 255 may differ in the last bit.
    EXPECT_EQ(defaultNormLUT[51], 51 / 255.0);
}

// Entries of all three tables after one adjustment; the contrast rows include two exact ties
// of the formula in real numbers (150 and 30) that double precision without fused
// multiply-add rounds down.
TEST(GradationLUTs, EachAdjustmentMapsEntries)
{
    // Each row moves one slider and leaves the other two neutral, so a wrong entry points at one
    // step of the calculation.
    struct Case
    {
        int brightness, gamma, contrast, index, expected;
    };
    // Brightness moves an entry by 2 for each unit: at 0, index 201 gives 201 - 200 = 1. Gamma 0
    // squares: 128 × 128 / 255 + 0.5 = 64.75, cut to 64. Contrast pushes away from the middle
    // above 100 and towards it below: index 64 goes to 40 at 200 and to 88 at 0.
    const Case cases[] = {
        {0, 50, 100, 0, 0},       {0, 50, 100, 200, 0},     {0, 50, 100, 201, 1},
        {0, 50, 100, 255, 55},    {200, 50, 100, 54, 254},  {200, 50, 100, 55, 255},
        {200, 50, 100, 0, 200},   {101, 50, 100, 254, 255}, {99, 50, 100, 1, 0},
        {100, 0, 100, 128, 64},   {100, 0, 100, 255, 255},  {100, 200, 100, 128, 194},
        {100, 200, 100, 64, 147}, {100, 200, 100, 0, 0},    {100, 50, 200, 0, 0},
        {100, 50, 200, 128, 128}, {100, 50, 200, 255, 255}, {100, 50, 200, 64, 40},
        {100, 50, 200, 191, 215}, {100, 50, 0, 64, 88},     {100, 50, 0, 191, 167},
        {100, 50, 66, 155, 149},  {100, 50, 151, 40, 29},
    };
    for (const Case& c : cases) {
        const Luts t = gradation(c.brightness, c.gamma, c.contrast);
        // The sliders treat the channels alike, so the same index must give the same entry in each
        // table.
        for (int table = 0; table < 3; ++table)
            EXPECT_EQ(t[table * 256 + c.index], c.expected)
                << "brightness " << c.brightness << " gamma " << c.gamma << " contrast "
                << c.contrast << " index " << c.index << " table " << table;
    }
}

// Contrast weighs by the table index, not by the entry that brightness left there.
TEST(GradationLUTs, StepsComposeInOrder)
{
    const Luts t = gradation(150, 0, 200);
    // Index 50 shows the order: brightness gives 150, squaring gives 88, and the weight f = 0.294
    // taken from index 50 gives 76. A weight taken from the entry 88 would give 68.
    for (int i = 0; i < 256; ++i) {
        int v = std::min(i + 100, 255);
        v = int(std::pow(v / 255.0, 2.0) * 255 + 0.5);
        v = std::min(v, 255);
        const double f = 0.5 * 1.0 * (1.5 - 3 * std::fabs(i / 255.0 - 0.5));
        const double x = v / 255.0;
        const double y = (x + f * (x - 0.5)) * 255 + 0.5;
        // y already contains the 0.5 for rounding, so cutting off the fraction rounds to the
        // nearest level. The two comparisons keep the result within a byte.
        const int expected = y <= 0 ? 0 : y >= 255 ? 255 : int(y);
        ASSERT_EQ(t[i], expected) << "index " << i;
    }
}

// The three sliders share the range 0 to 200. The inputs lie far outside it, so a value used
// unclamped would also strain the arithmetic on the way to the tables.
TEST(GradationLUTs, ValuesOutsideTheRangeTakeTheNearestEnd)
{
    const Luts low = gradation(-1000000, -1000000, -1000000);
    const Luts lowEnd = gradation(0, 0, 0);
    EXPECT_EQ(std::memcmp(low.get(), lowEnd.get(), LUTS_BYTES), 0);
    const Luts high = gradation(1000000, 1000000, 1000000);
    const Luts highEnd = gradation(200, 200, 200);
    EXPECT_EQ(std::memcmp(high.get(), highEnd.get(), LUTS_BYTES), 0);
}

TEST(AutoLevels, FindsTheRangeFromBothEnds)
{
    // The range starts one bin before the one where the running count passes 5 %. For 60..200
    // there are 141,000 counts, so the limit is 7,050: bins 60 to 66 hold 7,000, bin 67 passes it,
    // and low is 66. From the top, bin 193 passes it and high is 194. The last two rows show the
    // bounds for pictures at one end: high goes no lower than 8 there, and low no higher than 248.
    struct Case
    {
        int from, to, low, high;
    };
    // An even spread over 0..255 cuts 5 % at each end (13 bins of 256): it is stretched.
    const Case cases[] = {{60, 200, 66, 194},
                          {0, 255, 11, 244},
                          {128, 128, 127, 129},
                          {0, 0, 0, 8},
                          {255, 255, 248, 255}};
    for (const Case& c : cases) {
        const auto h = evenHistograms(c.from, c.to, 1000);
        const LevelRange r = rangeOf(h, (c.to - c.from + 1) * 1000);
        EXPECT_EQ(r.low, c.low) << c.from << ".." << c.to;
        EXPECT_EQ(r.high, c.high) << c.from << ".." << c.to;
    }
}

TEST(AutoLevels, StretchesOnlyAMiddleSpan)
{
    struct Case
    {
        int low, high;
        bool stretched;
    };
    // The rows stand on both sides of the limits: a span of 6 is left alone and one of 7
    // stretched, and at the wide end 248 is left alone and 247 stretched.
    const Case cases[] = {{66, 194, true}, {11, 244, true},   {0, 255, false},   {4, 252, false},
                          {5, 252, true},  {127, 129, false}, {100, 106, false}, {100, 107, true}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
        // The return value must agree with what happened to the tables: false promises that they
        // are untouched, which the comparison below checks.
        EXPECT_EQ(stretchLevels({c.low, c.high}, t.data()), c.stretched) << c.low << " " << c.high;
        if (!c.stretched) {
            EXPECT_EQ(std::memcmp(t.data(), defaultLUTs.data(), LUTS_BYTES), 0);
            continue;
        }
        for (int table = 0; table < 3; ++table) {
            const std::uint8_t* e = t.data() + table * 256;
            EXPECT_EQ(e[c.low], 0);
            EXPECT_EQ(e[c.high], 255);
            // Keeps the index inside this channel's table: with low at 0, the entry before it
            // would belong to the previous table or lie outside the array. The check on high
            // guards the other end.
            if (c.low > 0) {
                EXPECT_EQ(e[c.low - 1], 0);
            }
            if (c.high < 255) {
                EXPECT_EQ(e[c.high + 1], 255);
            }
        }
    }
    std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
    stretchLevels({66, 194}, t.data());
    // One level above low: 255 × 1 / 128 + 0.5 = 2.49, cut to 2.
    EXPECT_EQ(t[67], 2);
    EXPECT_EQ(t[130], 128); // 255 × 64 / 128 + 0.5
}

// Through the bitmap: a grey ramp over 60..200 in both formats. RGB565 keeps only the levels
// its channels can hold, so its range comes from those.
TEST(AutoLevels, GradationTablesOfAPicture)
{
    // Each row is one full ramp, since 141 columns hold the levels 60 to 200 once. Three rows
    // therefore give three counts in each of those bins.
    const int w = 141, h = 3;
    std::vector<std::uint32_t> argb(w * h);
    std::vector<std::uint16_t> rgb565(w * h);
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t v = std::uint8_t(60 + i % w);
        argb[i] = 0xFF000000u | v << 16 | v << 8 | v;
        // Narrows the level to 5, 6 and 5 bits. Level 100 becomes 12, 25 and 12, so the red and
        // blue histograms are coarser than the green one.
        rgb565[i] = std::uint16_t((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3));
    }
    for (const auto& bitmap : {TestBitmaps::Make(w, h, argb), TestBitmaps::Make(w, h, rgb565)}) {
        // With neutral sliders the levels step alone shapes the tables, so they can be compared
        // with the same steps done by hand below: histograms, range, stretch.
        const Luts t(getGradationLUTs256(false, true, 100, 50, 100, bitmap.get()));
        std::uint32_t** hist = getHistograms256(*bitmap, nullptr);
        ASSERT_NE(hist, nullptr);
        const LevelRange r = getAutoLevelsRange(hist, Dimension(w, h));
        // The range was returned by value, so the histograms can be freed before it is used.
        deleteHistograms(hist);
        std::vector<std::uint8_t> expected(defaultLUTs.begin(), defaultLUTs.end());
        // Must succeed, or both sides would be identity tables and the comparison would prove
        // nothing about the stretch.
        ASSERT_TRUE(stretchLevels(r, expected.data()));
        EXPECT_EQ(std::memcmp(t.get(), expected.data(), LUTS_BYTES), 0);
        if (bitmap->GetPixelColorFormat() == Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) {
            // The same range as the even spread over 60..200 above: of 423 pixels 5 % is 21.15,
            // seven bins hold 21 and the eighth passes the limit.
            EXPECT_EQ(r.low, 66);
            EXPECT_EQ(r.high, 194);
        }
    }
    // No picture: the flags are ignored.
    const Luts none(getGradationLUTs256(true, true, 100, 50, 100, nullptr));
    EXPECT_EQ(std::memcmp(none.get(), defaultLUTs.data(), LUTS_BYTES), 0);
}

TEST(AutoLevels, FlatOrFullPicturesChangeNothing)
{
    const int w = 47, h = 33;
    // Two ways to leave nothing to stretch. A single grey of 128 gives the range 127..129, which
    // is too narrow; half black and half white reaches from 0 to 255 already.
    std::vector<std::uint32_t> flat(w * h, 0xFF808080u), halves(w * h, 0xFF000000u);
    for (int i = 0; i < w * h / 2; ++i) halves[i] = 0xFFFFFFFFu;
    for (const auto* pixels : {&flat, &halves}) {
        const auto bitmap = TestBitmaps::Make(w, h, *pixels);
        const Luts t(getGradationLUTs256(false, true, 100, 50, 100, bitmap.get()));
        EXPECT_EQ(std::memcmp(t.get(), defaultLUTs.data(), LUTS_BYTES), 0);
    }
}

// Pixel routines against the plain versions on every path: random pictures of odd sizes,
// random tables, both formats, out of place (the destination's alpha must survive) and in place.
class ToneVersusOracle : public OnTonePath<std::tuple<VectorPath, Dimension>>
{
protected:
    static Dimension size() { return std::get<1>(GetParam()); }

    // The caller names the pixel type, as it cannot be deduced from the two lambdas. The fast one
    // takes a Dimension, the plain one a number of pixels.
    template <typename Pixel, typename Fast, typename Plain>
    void compare(Fast fast, Plain plain, unsigned seed)
    {
        const Dimension size = this->size();
        const std::size_t n = std::size_t(size.width) * size.height;
        const auto src = TestBitmaps::Random<Pixel>(n, seed);
        const auto dst0 = TestBitmaps::Random<Pixel>(n, seed + 1);
        // Both start from the same noise, unrelated to the source. A pixel that is left unwritten,
        // or bits that should have been kept, then show as a difference.
        auto expected = dst0, actual = dst0;
        plain(n, src.data(), expected.data());
        fast(size, src.data(), actual.data());
        auto inPlace = src;
        auto inPlaceExpected = src;
        plain(n, inPlaceExpected.data(), inPlaceExpected.data());
        // Source and destination are the same pointer, so a vector step that wrote over pixels it
        // had not yet read would give other results than the pixel-by-pixel loop.
        fast(size, inPlace.data(), inPlace.data());
        if (n == 0) return; // an empty picture only has to be survived
        EXPECT_SAME_PIXELS(expected.data(), actual.data(), size.width, size.height,
                           int(8 * sizeof(Pixel)));
        EXPECT_SAME_PIXELS(inPlaceExpected.data(), inPlace.data(), size.width, size.height,
                           int(8 * sizeof(Pixel)));
    }
};

TEST_P(ToneVersusOracle, ApplyLUTs)
{
    // Fixed seeds throughout these tests, with a different one for tables and pictures, keep a
    // failing case repeatable and the inputs unrelated.
    const auto t = randomLuts(7);
    compare<std::uint16_t>(
        [&](auto size, auto s, auto d) { applyLUTsRGB565(size, s, d, t.data()); },
        [&](auto n, auto s, auto d) {
            ToneOracle::forEach565(n, s, d, ToneOracle::applyLUTs(t.data()));
        },
        1);
    compare<std::uint32_t>(
        [&](auto size, auto s, auto d) { applyLUTsARGB8888(size, s, d, t.data()); },
        [&](auto n, auto s, auto d) {
            ToneOracle::forEach8888(n, s, d, ToneOracle::applyLUTs(t.data()));
        },
        2);
}

TEST_P(ToneVersusOracle, Saturate)
{
    const auto random = randomLuts(8);
    // A null pointer is a valid argument and means no tables. The cast gives both list elements
    // the same type, which the braces need to form a list.
    for (const std::uint8_t* t : {random.data(), static_cast<const std::uint8_t*>(nullptr)}) {
        // Both ends, the neutral 100 with its two neighbours, and values between; the case of 100
        // without tables is a plain copy.
        for (int s : {0, 1, 37, 99, 100, 101, 150, 199, 200}) {
            SCOPED_TRACE(testing::Message() << "saturation " << s << (t ? " tables" : ""));
            compare<std::uint16_t>(
                [&](auto size, auto src, auto dst) { saturateRGB565(size, src, dst, s, t); },
                [&](auto n, auto src, auto dst) {
                    ToneOracle::saturation<std::uint16_t>(n, src, dst, s, t);
                },
                3);
            compare<std::uint32_t>(
                [&](auto size, auto src, auto dst) { saturateARGB8888(size, src, dst, s, t); },
                [&](auto n, auto src, auto dst) {
                    ToneOracle::saturation<std::uint32_t>(n, src, dst, s, t);
                },
                4);
        }
    }
}

TEST_P(ToneVersusOracle, GreyScale)
{
    const auto random = randomLuts(9);
    for (const std::uint8_t* t : {random.data(), static_cast<const std::uint8_t*>(nullptr)}) {
        compare<std::uint16_t>(
            [&](auto size, auto s, auto d) { toGreyScaleRGB565(size, s, d, t); },
            [&](auto n, auto s, auto d) { ToneOracle::forEach565(n, s, d, ToneOracle::toGrey(t)); },
            5);
        compare<std::uint32_t>(
            [&](auto size, auto s, auto d) { toGreyScaleARGB8888(size, s, d, t); },
            [&](auto n, auto s, auto d) {
                ToneOracle::forEach8888(n, s, d, ToneOracle::toGrey(t));
            },
            6);
    }
}

// This pass takes no tables, so one run for each format is enough.
TEST_P(ToneVersusOracle, Negative)
{
    compare<std::uint16_t>(
        [&](auto size, auto s, auto d) { toNegativeRGB565(size, s, d); },
        [&](auto n, auto s, auto d) { ToneOracle::forEach565(n, s, d, ToneOracle::negative()); },
        10);
    compare<std::uint32_t>(
        [&](auto size, auto s, auto d) { toNegativeARGB8888(size, s, d); },
        [&](auto n, auto s, auto d) { ToneOracle::forEach8888(n, s, d, ToneOracle::negative()); },
        11);
}

TEST_P(ToneVersusOracle, HistogramsAndWhiteBalance)
{
    const Dimension size = this->size();
    const std::size_t n = std::size_t(size.width) * size.height;
    const auto t = randomLuts(12);
    // Few distinct values, so that some blocks hold a clipped channel and others do not.
    auto argb = TestBitmaps::Random<std::uint32_t>(n, 13);
    auto rgb565 = TestBitmaps::Random<std::uint16_t>(n, 14);
    for (std::size_t i = 0; i < n; ++i) {
        // Four pixels in five lose the top bit of each colour channel, so those stay at 127 or
        // below and cannot be clipped.
        if (i % 5) argb[i] &= 0xFF7F7F7Fu;
        // The same for RGB565: the mask leaves at most 15, 31 and 15 of the possible 31, 63 and
        // 31.
        if (i % 5) rgb565[i] &= 0x7BEFu;
    }
    auto check = [&](auto* px, auto fastHist, auto fastBalance) {
        // Histograms are taken with and without tables, as the two cases may run through different
        // code.
        for (const std::uint8_t* luts : {t.data(), static_cast<const std::uint8_t*>(nullptr)}) {
            std::uint32_t** h = fastHist(size, px, luts);
            ASSERT_NE(h, nullptr);
            const auto expected = ToneOracle::histograms(n, px, luts);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::vector<std::uint32_t>(h[c], h[c] + 256), expected[c]) << c;
            deleteHistograms(h);
        }
        // Both start from the same random tables, not from identity, so an entry that the routine
        // keeps or builds on must come out alike too.
        auto fast = t, plain = t;
        fastBalance(size, px, fast.data());
        ToneOracle::whiteBalance(size.width, size.height, px, plain.data());
        EXPECT_EQ(fast, plain);
    };
    check(argb.data(), getHistograms256ARGB8888, autoWhiteBalance8888);
    check(rgb565.data(), getHistograms256RGB565, autoWhiteBalance565);
}

// The vector loops take 32 (AVX2) or 64 (AVX-512) pixels per step and white balance whole
// blocks (one or two per vector): sizes just below, at and above those widths leave tails of
// every length.
INSTANTIATE_TEST_SUITE_P(
    OddSizes, ToneVersusOracle,
    testing::Combine(allPaths,
                     testing::Values(Dimension(47, 33), Dimension(1, 1), Dimension(0, 5),
                                     Dimension(129, 7), Dimension(8, 8), Dimension(9, 17),
                                     Dimension(301, 219), Dimension(31, 1), Dimension(32, 1),
                                     Dimension(33, 3), Dimension(15, 9), Dimension(16, 5),
                                     Dimension(17, 11), Dimension(24, 13), Dimension(40, 7),
                                     Dimension(63, 1), Dimension(65, 1))),
    [](const auto& info) {
        // Gives names such as avx2_47x33, in which the path and the size together make each one
        // unique.
        const Dimension size = std::get<1>(info.param);
        return nameOf(std::get<0>(info.param)) + "_" + std::to_string(size.width) + "x" +
               std::to_string(size.height);
    });

// Every saturation against the plain version, with and without tables: the fixed point of the
// fast code differs for each value.
class SaturationValues : public OnTonePath<VectorPath>
{};

TEST_P(SaturationValues, EveryValueMatchesThePlainVersion)
{
    // Neither 67 nor 67 × 33 = 2,211 is a multiple of 32, so a tail is left whether rows are taken
    // singly or as one run.
    const Dimension size(67, 33);
    const std::size_t n = std::size_t(size.width) * size.height;
    const auto src565 = TestBitmaps::Random<std::uint16_t>(n, 50);
    const auto src8888 = TestBitmaps::Random<std::uint32_t>(n, 51);
    const auto random = randomLuts(52);
    for (const std::uint8_t* t : {random.data(), static_cast<const std::uint8_t*>(nullptr)}) {
        // 201 values with and without tables make 402 rounds for each format.
        for (int s = 0; s <= 200; ++s) {
            SCOPED_TRACE(testing::Message() << "saturation " << s << (t ? " tables" : ""));
            // Both destinations start at zero, so bits that a routine keeps from the destination
            // agree before the comparison.
            std::vector<std::uint16_t> fast565(n), plain565(n);
            saturateRGB565(size, src565.data(), fast565.data(), s, t);
            ToneOracle::saturation<std::uint16_t>(n, src565.data(), plain565.data(), s, t);
            // Stops at the first value that differs; the trace names it, and the rounds after it
            // would mostly repeat the same report.
            ASSERT_EQ(fast565, plain565);
            std::vector<std::uint32_t> fast8888(n), plain8888(n);
            saturateARGB8888(size, src8888.data(), fast8888.data(), s, t);
            ToneOracle::saturation<std::uint32_t>(n, src8888.data(), plain8888.data(), s, t);
            ASSERT_EQ(fast8888, plain8888);
        }
    }
}

// Every RGB565 word, and ARGB8888 pixels whose channels take the levels at both ends and in the
// middle of the range, where the grey sums and the clamps of the vector code peak; through no
// tables and random ones, destinations with their own alpha.
class ExtremeLevels : public OnTonePath<VectorPath>
{};

TEST_P(ExtremeLevels, GreyAndSaturationMatchThePlainVersion)
{
    // With 16 bits all pixels can be tried: the index is the pixel.
    std::vector<std::uint16_t> words(65536);
    for (std::size_t w = 0; w < words.size(); ++w) words[w] = std::uint16_t(w);
    const std::uint32_t levels[] = {0, 1, 2, 127, 128, 253, 254, 255};
    // Eight levels in three channels give 512 pixels. The alpha is b ^ g, so it changes from pixel
    // to pixel and a mix-up with the destination's alpha can be seen.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t r : levels)
        for (std::uint32_t g : levels)
            for (std::uint32_t b : levels) pixels.push_back(r << 16 | g << 8 | b | (b ^ g) << 24);
    // The pixel type comes from the source's elements, with reference and const removed, so one
    // lambda serves both formats.
    auto check = [](const auto& src, auto fast, auto plain) {
        const std::size_t n = src.size();
        auto expected = TestBitmaps::Random<std::decay_t<decltype(src[0])>>(n, 70),
             actual = expected;
        plain(n, src.data(), expected.data());
        // Passes the pixels as a single row, so the vector steps run on through the whole list.
        fast(Dimension(int(n), 1), src.data(), actual.data());
        ASSERT_EQ(actual, expected);
    };
    const auto random = randomLuts(71);
    for (const std::uint8_t* t : {random.data(), static_cast<const std::uint8_t*>(nullptr)}) {
        SCOPED_TRACE(t ? "tables" : "no tables");
        check(
            words, [&](auto size, auto s, auto d) { toGreyScaleRGB565(size, s, d, t); },
            [&](auto n, auto s, auto d) {
                ToneOracle::forEach565(n, s, d, ToneOracle::toGrey(t));
            });
        check(
            pixels, [&](auto size, auto s, auto d) { toGreyScaleARGB8888(size, s, d, t); },
            [&](auto n, auto s, auto d) {
                ToneOracle::forEach8888(n, s, d, ToneOracle::toGrey(t));
            });
        // 100 is left out here; the tests Saturate and EveryValueMatchesThePlainVersion include
        // it.
        for (int sat : {0, 1, 50, 99, 101, 150, 199, 200}) {
            SCOPED_TRACE(testing::Message() << "saturation " << sat);
            check(
                words, [&](auto size, auto s, auto d) { saturateRGB565(size, s, d, sat, t); },
                [&](auto n, auto s, auto d) {
                    ToneOracle::saturation<std::uint16_t>(n, s, d, sat, t);
                });
            check(
                pixels, [&](auto size, auto s, auto d) { saturateARGB8888(size, s, d, sat, t); },
                [&](auto n, auto s, auto d) {
                    ToneOracle::saturation<std::uint32_t>(n, s, d, sat, t);
                });
        }
    }
}

// Pictures that start anywhere within a cache line, the source and the destination at different
// offsets or the same array: the AVX-512 loops begin with a part step up to a line boundary of
// the destination. Every pixel around the picture must stay as it was.
class StartAnywhere : public OnTonePath<VectorPath>
{};

TEST_P(StartAnywhere, EveryOffsetWithinACacheLine)
{
    const auto t = randomLuts(60);
    const std::size_t n = 150; // two whole steps of 64 and a part at each end
    // The first argument only carries the pixel type; its value is not used.
    auto check = [&](auto pixel, auto fast, auto plain) {
        using Pixel = decltype(pixel);
        // A line holds 32 pixels of RGB565 or 16 of ARGB8888. The two extra lines leave more than
        // one line of pixels behind the picture at any offset, so a write past its end still lands
        // in the array and is seen.
        const std::size_t line = 64 / sizeof(Pixel), size = n + 2 * line;
        const auto src = TestBitmaps::Random<Pixel>(size, 61);
        // Steps through a whole line pixel by pixel, so each alignment occurs once wherever the
        // vector's memory happens to begin.
        for (std::size_t from = 0; from < line; ++from) {
            // 7 has no factor in common with 16 or 32, so each destination offset occurs once as
            // well. The difference to the source, 6 × from + 3, is odd, so the two offsets are
            // never equal: 0 goes with 3, 1 with 10.
            const std::size_t to = (7 * from + 3) % line;
            SCOPED_TRACE(testing::Message() << "source at " << from << ", destination at " << to);
            auto expected = TestBitmaps::Random<Pixel>(size, 62), actual = expected;
            plain(n, src.data() + from, expected.data() + to);
            fast(Dimension(int(n), 1), src.data() + from, actual.data() + to);
            // Compares the whole array and not just the n pixels of the picture, which is what
            // catches a write before or behind it.
            EXPECT_SAME_PIXELS(expected.data(), actual.data(), int(size), 1,
                               int(8 * sizeof(Pixel)));
            auto inPlaceExpected = src, inPlace = src;
            // In place both offsets are the same, the one pairing that the formula above leaves
            // out.
            plain(n, inPlaceExpected.data() + from, inPlaceExpected.data() + from);
            fast(Dimension(int(n), 1), inPlace.data() + from, inPlace.data() + from);
            EXPECT_SAME_PIXELS(inPlaceExpected.data(), inPlace.data(), int(size), 1,
                               int(8 * sizeof(Pixel)));
        }
    };
    const std::uint8_t* luts = t.data();
    check(
        std::uint16_t(), [&](auto size, auto s, auto d) { applyLUTsRGB565(size, s, d, luts); },
        [&](auto m, auto s, auto d) {
            ToneOracle::forEach565(m, s, d, ToneOracle::applyLUTs(luts));
        });
    check(
        std::uint32_t(), [&](auto size, auto s, auto d) { applyLUTsARGB8888(size, s, d, luts); },
        [&](auto m, auto s, auto d) {
            ToneOracle::forEach8888(m, s, d, ToneOracle::applyLUTs(luts));
        });
    check(
        std::uint16_t(), [&](auto size, auto s, auto d) { toGreyScaleRGB565(size, s, d, luts); },
        [&](auto m, auto s, auto d) { ToneOracle::forEach565(m, s, d, ToneOracle::toGrey(luts)); });
    check(
        std::uint32_t(), [&](auto size, auto s, auto d) { toGreyScaleARGB8888(size, s, d, luts); },
        [&](auto m, auto s, auto d) {
            ToneOracle::forEach8888(m, s, d, ToneOracle::toGrey(luts));
        });
    // 150 is neither neutral nor an end, so the saturation arithmetic really runs on each pixel.
    check(
        std::uint16_t(), [&](auto size, auto s, auto d) { saturateRGB565(size, s, d, 150, luts); },
        [&](auto m, auto s, auto d) { ToneOracle::saturation<std::uint16_t>(m, s, d, 150, luts); });
    check(
        std::uint32_t(),
        [&](auto size, auto s, auto d) { saturateARGB8888(size, s, d, 150, luts); },
        [&](auto m, auto s, auto d) { ToneOracle::saturation<std::uint32_t>(m, s, d, 150, luts); });
}

TEST(ToneExamples, KnownPixels)
{
    const Dimension one(1, 1);
    std::uint32_t argb = 0x11C86464u; // alpha 0x11, (200, 100, 100)
    // Saturation 200 doubles the distance from the grey: red is 130 + 2 × 70 = 270, held at 255,
    // and the others are 130 - 2 × 30 = 70, or 0x46. The alpha 0x11 stays.
    saturateARGB8888(one, &argb, &argb, 200, nullptr);
    EXPECT_EQ(argb, 0x11FF4646u); // grey 130: (255, 70, 70)

    std::uint16_t white = 0xFFFF, grey = 0;
    toGreyScaleRGB565(one, &white, &grey, nullptr);
    // White loses a step in green: the channels widen to 248, 252 and 248, the grey lies between
    // them, and a grey from 248 to 251 narrows to 31, 62 and 31.
    EXPECT_EQ(grey, std::uint16_t(31 << 11 | 62 << 5 | 31));

    std::uint16_t black = 0x0000, neg = 0;
    toNegativeRGB565(one, &black, &neg);
    // For RGB565 the negative turns over all 16 bits.
    EXPECT_EQ(neg, 0xFFFF);
    std::uint32_t px = 0x80102030u, out = 0x80000000u;
    toNegativeARGB8888(one, &px, &out);
    // Each colour channel is 255 minus its value: 0x10 gives 0xEF, 0x20 gives 0xDF and 0x30 gives
    // 0xCF.
    EXPECT_EQ(out, 0x80EFDFCFu);

    // Saturation 100 without tables copies, and leaves a picture alone in place.
    auto src = TestBitmaps::Random<std::uint32_t>(47 * 33, 20);
    // Starts with alpha 0 and must end equal to src, so the plain copy takes the source's alpha
    // along.
    std::vector<std::uint32_t> copy(src.size(), 0);
    saturateARGB8888(Dimension(47, 33), src.data(), copy.data(), 100, nullptr);
    EXPECT_EQ(copy, src);
    saturateARGB8888(Dimension(47, 33), src.data(), src.data(), 100, nullptr);
    // src was both source and destination in this call, so the copy made before it serves as the
    // reference.
    EXPECT_EQ(copy, src);
}

TEST(WhiteBalance, ClippedBlocksAreLeftOut)
{
    const int w = 47, h = 33;
    // A cast: red low, blue high. Every block holds one clipped pixel: nothing to measure.
    std::vector<std::uint32_t> argb(w * h, 0xFF406080u);
    // The levels 8, 24 and 16 widen to 64, 96 and 128, the same colour as 0x40, 0x60 and 0x80 in
    // the other picture.
    std::vector<std::uint16_t> rgb565(w * h, std::uint16_t(8 << 11 | 24 << 5 | 16));
    // Blocks are 8 × 8 pixels. 47 and 33 are no multiples of 8, so the part blocks at the right
    // and at the bottom get their clipped pixel in the first corner too.
    for (int by = 0; by < h; by += 8)
        for (int bx = 0; bx < w; bx += 8) {
            argb[by * w + bx] = 0xFFFFFFFFu;
            rgb565[by * w + bx] = 0xFFFFu;
        }
    std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
    // Both formats work on the same tables in turn, so one comparison shows that neither changed
    // them.
    autoWhiteBalance8888(Dimension(w, h), argb.data(), t.data());
    autoWhiteBalance565(Dimension(w, h), rgb565.data(), t.data());
    EXPECT_EQ(std::memcmp(t.data(), defaultLUTs.data(), LUTS_BYTES), 0);

    // One pixel with only red at 255 leaves out only its block; the others balance the cast:
    // gains 0x60 / 0x40 = 1.5 for red and 0x60 / 0x80 = 0.75 for blue.
    std::vector<std::uint32_t> cast(w * h, 0xFF406080u);
    // Column 20, row 10: inside the block of columns 16 to 23 and rows 8 to 15.
    cast[10 * w + 20] = 0xFFFF0000u;
    std::vector<std::uint8_t> u(defaultLUTs.begin(), defaultLUTs.end());
    autoWhiteBalance8888(Dimension(w, h), cast.data(), u.data());
    // Red entries are multiplied by 1.5: 100 gives 150, while 200 would give 300 and is held at
    // 255. Green is the reference and keeps its values.
    EXPECT_EQ(u[100], 150);
    EXPECT_EQ(u[200], 255);
    EXPECT_EQ(u[256 + 100], 100);
    EXPECT_EQ(u[512 + 100], 75);
    EXPECT_EQ(u[512 + 255], 191); // 191.25

    // RGB565: red at its maximum (31) is clipped in the same way.
    std::vector<std::uint16_t> cast565(w * h, std::uint16_t(8 << 11 | 24 << 5 | 16));
    cast565[10 * w + 20] = std::uint16_t(31 << 11);
    std::vector<std::uint8_t> v(defaultLUTs.begin(), defaultLUTs.end());
    autoWhiteBalance565(Dimension(w, h), cast565.data(), v.data());
    EXPECT_EQ(v[100], 150); // mean green 96 / mean red 64
    EXPECT_EQ(v[512 + 100], 75);

    // Black has no mean to balance.
    std::vector<std::uint32_t> black(w * h, 0xFF000000u);
    // The gains are quotients of channel means, and here the divisors would be zero. The tables
    // must come back as they were.
    std::vector<std::uint8_t> b(defaultLUTs.begin(), defaultLUTs.end());
    autoWhiteBalance8888(Dimension(w, h), black.data(), b.data());
    EXPECT_EQ(std::memcmp(b.data(), defaultLUTs.data(), LUTS_BYTES), 0);
}

TEST(WhiteBalance, BitmapLevel)
{
    const int w = 47, h = 33;
    const auto bitmap = TestBitmaps::Make(w, h, std::vector<std::uint32_t>(w * h, 0xFF406080u));
    // Without tables to fill there is nothing to do, and the call reports false.
    EXPECT_FALSE(autoWhiteBalance(*bitmap, nullptr));
    std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
    EXPECT_TRUE(autoWhiteBalance(*bitmap, t.data()));
    EXPECT_EQ(t[100], 150);
    // The gradation tables start from the balance.
    const Luts g(getGradationLUTs256(true, false, 100, 50, 100, bitmap.get()));
    // Neutral sliders add nothing to the balance, so the result must be the tables
    // autoWhiteBalance gave for the same picture.
    EXPECT_EQ(std::memcmp(g.get(), t.data(), LUTS_BYTES), 0);
}

TEST(HistogramsOfPixels, RGB565WithoutTablesFillsWidenedBinsOnly)
{
    const int w = 47, h = 33;
    const auto px = TestBitmaps::Random<std::uint16_t>(w * h, 30);
    std::uint32_t** hist = getHistograms256RGB565(Dimension(w, h), px.data(), nullptr);
    ASSERT_NE(hist, nullptr);
    std::uint64_t total[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            total[c] += hist[c][v];
            // A 5-bit channel widens to multiples of 8 and the 6-bit green to multiples of 4, so
            // the bins between must stay empty when no tables move the values.
            if (v % (c == 1 ? 4 : 8) != 0) {
                EXPECT_EQ(hist[c][v], 0u) << c << " " << v;
            }
        }
    // Each pixel is counted once in each channel: 47 × 33 = 1,551.
    for (auto t : total) EXPECT_EQ(t, std::uint64_t(w * h));
    deleteHistograms(hist);
}

TEST(NegativeBitmap, InPlaceOutOfPlaceAndMismatch)
{
    const int w = 47, h = 33;
    const auto px = TestBitmaps::Random<std::uint32_t>(w * h, 40);
    auto expected = px;
    // The reference is the pixel routine itself, which the comparisons with ToneOracle cover; this
    // test is about the bitmap handling around it.
    toNegativeARGB8888(Dimension(w, h), expected.data(), expected.data());

    const auto source = TestBitmaps::Make(w, h, px);
    // The same bitmap as source and destination is allowed and must give the in-place result.
    EXPECT_TRUE(toNegativeBmp(*source, *source));
    auto got = TestBitmaps::PixelsOf<std::uint32_t>(*source);
    EXPECT_SAME_PIXELS(expected.data(), got.data(), w, h, 32);

    const auto px565 = TestBitmaps::Random<std::uint16_t>(w * h, 41);
    const auto src565 = TestBitmaps::Make(w, h, px565);
    const auto dst565 = TestBitmaps::Make(w, h, std::vector<std::uint16_t>(w * h, 0));
    EXPECT_TRUE(toNegativeBmp(*src565, *dst565));
    auto neg565 = TestBitmaps::PixelsOf<std::uint16_t>(*dst565);
    // The operator ~ widens its operand to int, so the cast is needed to bring the result back to
    // 16 bits before comparing.
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(neg565[i], std::uint16_t(~px565[i])) << i;
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint16_t>(*src565), px565);

    // One column wider than the source. The call must refuse the pair and write to neither bitmap:
    // the source still holds the negative made in place above.
    const auto other = TestBitmaps::Make(w + 1, h, std::vector<std::uint32_t>((w + 1) * h, 7));
    EXPECT_FALSE(toNegativeBmp(*source, *other));
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*source), expected);
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*other),
              std::vector<std::uint32_t>((w + 1) * h, 7));
}

TEST(HistogramsOfBitmap, UnlockableBitmapGivesNull)
{
    const int w = 9, h = 5;
    const auto bitmap = TestBitmaps::Make(w, h, std::vector<std::uint32_t>(w * h, 0xFF102030u));
    std::uint32_t** hist = getHistograms256(*bitmap, nullptr);
    ASSERT_NE(hist, nullptr);
    // One colour puts all 45 pixels into a single bin for each channel, which also fixes the
    // channel order: red, green, blue.
    EXPECT_EQ(hist[0][0x10], std::uint32_t(w * h));
    EXPECT_EQ(hist[1][0x20], std::uint32_t(w * h));
    EXPECT_EQ(hist[2][0x30], std::uint32_t(w * h));
    deleteHistograms(hist);

    // A bitmap without pixels cannot be locked.
    Bitmap unconstructed;
    // A failed lock gives null, not histograms full of zeros, so a caller must check before
    // reading.
    EXPECT_EQ(getHistograms256(unconstructed, nullptr), nullptr);
    std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
    EXPECT_FALSE(autoWhiteBalance(unconstructed, t.data()));
    // Both automatic steps fail on it: identity tables.
    const Luts g(getGradationLUTs256(true, true, 100, 50, 100, &unconstructed));
    // The failure is not passed on: the caller still gets tables, and the sliders, neutral here,
    // are applied to identity.
    EXPECT_EQ(std::memcmp(g.get(), defaultLUTs.data(), LUTS_BYTES), 0);
}

// Real photos in both formats: every fast routine against its plain version, with the tables
// the editor would build for the photo (white balance, levels and the three sliders).
class TonePhotos : public OnTonePath<VectorPath>
{};

TEST_P(TonePhotos, FastRoutinesMatchThePlainOnes)
{
    REQUIRE_TESTDATA();
    const RealPaths realPaths;
    Osp::Media::Image decoder;
    ASSERT_EQ(decoder.Construct(), 0u);
    const auto files = TestData::FilesIn("photos");
    // An empty folder would let the loops below pass without testing anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        for (auto format : {Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565,
                            Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888}) {
            SCOPED_TRACE(file + (format == 1 ? " RGB565" : " ARGB8888"));
            std::unique_ptr<Bitmap> photo(
                decoder.DecodeN(Osp::Base::String(file.c_str()), format, 1024, 1024));
            ASSERT_NE(photo, nullptr);
            // Sliders off their neutral values on top of both automatic steps, so each step has a
            // chance to shape the tables.
            const Luts t(getGradationLUTs256(true, true, 120, 40, 130, photo.get()));
            const Dimension size(photo->GetWidth(), photo->GetHeight());
            const std::size_t n = std::size_t(size.width) * size.height;
            BufferInfo info;
            // The pixels are read directly from here until Unlock. run takes width × height of
            // them without a gap between rows.
            ASSERT_EQ(photo->Lock(info), 0u);
            auto run = [&](const auto* px) {
                using Pixel = std::remove_cv_t<std::remove_pointer_t<decltype(px)>>;
                // Chooses the routines at compile time. An ordinary if would have to compile both
                // branches, and the one for the other pixel type would not accept px.
                constexpr bool is565 = sizeof(Pixel) == 2;
                // Shared by the passes below in turn: the plain version fills expected, the fast
                // one fills actual, and same() must compare them before the next pass writes over
                // both.
                std::vector<Pixel> expected(n), actual(n);
                auto same = [&] {
                    EXPECT_SAME_PIXELS(expected.data(), actual.data(), size.width, size.height,
                                       int(8 * sizeof(Pixel)));
                };
                auto plain = [&](auto f) {
                    if constexpr (is565)
                        ToneOracle::forEach565(n, px, expected.data(), f);
                    else
                        ToneOracle::forEach8888(n, px, expected.data(), f);
                };
                plain(ToneOracle::applyLUTs(t.get()));
                if constexpr (is565)
                    applyLUTsRGB565(size, px, actual.data(), t.get());
                else
                    applyLUTsARGB8888(size, px, actual.data(), t.get());
                same();
                plain(ToneOracle::toGrey(t.get()));
                if constexpr (is565)
                    toGreyScaleRGB565(size, px, actual.data(), t.get());
                else
                    toGreyScaleARGB8888(size, px, actual.data(), t.get());
                same();
                // Called directly, as it walks over the whole picture itself, while the other
                // plain versions are functions handed to plain().
                ToneOracle::saturation<Pixel>(n, px, expected.data(), 165, t.get());
                if constexpr (is565)
                    saturateRGB565(size, px, actual.data(), 165, t.get());
                else
                    saturateARGB8888(size, px, actual.data(), 165, t.get());
                same();
                plain(ToneOracle::negative());
                if constexpr (is565)
                    toNegativeRGB565(size, px, actual.data());
                else
                    toNegativeARGB8888(size, px, actual.data());
                same();

                std::uint32_t** h = nullptr;
                if constexpr (is565)
                    h = getHistograms256RGB565(size, px, t.get());
                else
                    h = getHistograms256ARGB8888(size, px, t.get());
                const auto hExpected = ToneOracle::histograms(n, px, t.get());
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(std::vector<std::uint32_t>(h[c], h[c] + 256), hExpected[c]) << c;
                deleteHistograms(h);
                // slow is copied from fast before either is balanced, so both begin as identity.
                std::vector<std::uint8_t> fast(defaultLUTs.begin(), defaultLUTs.end()), slow = fast;
                if constexpr (is565)
                    autoWhiteBalance565(size, px, fast.data());
                else
                    autoWhiteBalance8888(size, px, fast.data());
                ToneOracle::whiteBalance(size.width, size.height, px, slow.data());
                EXPECT_EQ(fast, slow);
            };
            // The buffer has no pixel type of its own; the format asked of the decoder decides how
            // it is read.
            if (format == Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565)
                run(static_cast<const std::uint16_t*>(info.pPixels));
            else
                run(static_cast<const std::uint32_t*>(info.pPixels));
            photo->Unlock();
        }
    }
}

// Without a name function googletest would number the parameters, and a report would not say which
// path failed.
const auto pathName = [](const auto& info) { return nameOf(info.param); };
// A TEST_P suite runs only where it is instantiated, so a new fixture on the bare path needs a
// line here as well.
INSTANTIATE_TEST_SUITE_P(Paths, SaturationValues, allPaths, pathName);
INSTANTIATE_TEST_SUITE_P(Paths, ExtremeLevels, allPaths, pathName);
INSTANTIATE_TEST_SUITE_P(Paths, StartAnywhere, allPaths, pathName);
INSTANTIATE_TEST_SUITE_P(Paths, TonePhotos, allPaths, pathName);
