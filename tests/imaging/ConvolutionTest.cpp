/*
 * Holds the fast separable convolution and the sharpening step to a plain reference, the oracle,
 * pixel by pixel and in both RGB565 and ARGB8888. FormatCase joins one format's library routines
 * with its oracle, so a typed test is written once and runs for each format. Most tests get a
 * kernel from getSeparatedKernel, build a source, compute the expected picture with the oracle and
 * compare it with the library's. Others use small pictures whose results can be worked out by
 * hand, which pins down weights, rounding and borders without relying on the oracle. The last ones
 * go through bitmaps, several threads and real photos.
 */
#include "imaging/Convolution.h"

#include "oracle/ConvolutionOracle.h"
#include "platform/base/String.h"
#include "platform/media/Image.h"
#include "support/PixelCompare.h"
#include "support/RealPaths.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Bitmap;
using Osp::Graphics::BitmapPixelFormat;
using Osp::Graphics::Dimension;

namespace {

// The tests that loop over the kernels use this list, so a kernel missing here is missed by all of
// them.
constexpr LuSeparatedKernels kAllKernels[] = {SK_AVERAGE_THREE, SK_GAUSSIAN_THREE, SK_SOBEL_THREE,
                                              SK_AVERAGE_FIVE,  SK_GAUSSIAN_FIVE,  SK_AVERAGE_SEVEN,
                                              SK_GAUSSIAN_SEVEN};

// Each format with its library routines and its oracle.
template <typename O, auto Run, auto Sharpen> struct FormatCase
{
    using Pixel = typename O::Pixel;
    using Oracle = O;
    static constexpr int kBits = sizeof(Pixel) * 8;
    static constexpr BitmapPixelFormat kFormat = TestBitmaps::FormatOf<Pixel>;
    // Passes straight on to the routine given as a template argument, so that typed tests can call
    // either format under one name.
    static bool run(const Dimension& d, const Pixel* s, Pixel* o, const double* h, const double* v,
                    int r, bool mp)
    {
        return Run(d, s, o, h, v, r, mp);
    }
    // The third argument is read as the blurred picture and overwritten with the sharpened one.
    static void sharpen(const Dimension& d, const Pixel* s, Pixel* b) { Sharpen(d, s, b); }
    // A grey of channel level v (clamped to each channel's range).
    static Pixel flat(int v)
    {
        // Levels are in the units of the format, not scaled: 31 is full red in RGB565 but a dark
        // grey in ARGB8888, and 40 in RGB565 becomes 31, 40, 31.
        const int c[3] = {std::min(v, O::max(0)), std::min(v, O::max(1)), std::min(v, O::max(2))};
        return O::put(c);
    }
};
using Rgb565Case =
    FormatCase<ConvolutionOracle::Rgb565, separateConvolutionRGB565, unsharpMaskingSubRGB565>;
using Argb8888Case =
    FormatCase<ConvolutionOracle::Argb8888, separateConvolutionARGB8888, unsharpMaskingSubARGB8888>;

template <typename F>
std::vector<typename F::Pixel> oracle(int w, int h, const std::vector<typename F::Pixel>& source,
                                      const double* horizontal, const double* vertical, int r,
                                      bool makePositive)
{
    // The oracle writes to a buffer of its own, so the source stays intact for the fast routine
    // that runs afterwards.
    std::vector<typename F::Pixel> out(source.size());
    ConvolutionOracle::separate<typename F::Oracle>(w, h, source.data(), out.data(), horizontal,
                                                    vertical, r, makePositive);
    return out;
}

// Runs the fast routine out of place and in place and compares both with the oracle.
template <typename F>
void expectMatchesOracle(int w, int h, const std::vector<typename F::Pixel>& source,
                         const double* horizontal, const double* vertical, int r, bool makePositive)
{
    // Both runs are compared with this one result. A failed ASSERT below leaves only this helper;
    // the calling test goes on with its next picture.
    const auto expected = oracle<F>(w, h, source, horizontal, vertical, r, makePositive);
    std::vector<typename F::Pixel> out(source.size());
    ASSERT_TRUE(
        F::run(Dimension(w, h), source.data(), out.data(), horizontal, vertical, r, makePositive));
    EXPECT_SAME_PIXELS(expected.data(), out.data(), w, h, F::kBits);
    // With one buffer for input and output, a routine that read a row after overwriting it would
    // differ from the oracle here, though the run into another buffer was right.
    auto inPlace = source;
    ASSERT_TRUE(F::run(Dimension(w, h), inPlace.data(), inPlace.data(), horizontal, vertical, r,
                       makePositive));
    EXPECT_SAME_PIXELS(expected.data(), inPlace.data(), w, h, F::kBits);
}

// Empty, because the tests need only the type parameter; each TYPED_TEST on it runs once for each
// entry of Formats.
template <typename T> class ConvolutionFormats : public testing::Test
{};
using Formats = testing::Types<Rgb565Case, Argb8888Case>;
TYPED_TEST_SUITE(ConvolutionFormats, Formats);

// Sizes around every radius (smaller than the kernel, exactly r + 1, the ring's 2r + 1), rows
// of whole 16-sample vector blocks with and without a remainder, and odd larger ones.
constexpr int kSizes[][2] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},   {3, 3},    {4, 4},
                             {2, 7},  {7, 2},  {5, 6},   {8, 8},   {15, 5},   {16, 9},
                             {17, 4}, {32, 3}, {47, 33}, {33, 47}, {130, 11}, {3, 140}};

TYPED_TEST(ConvolutionFormats, EveryKernelMatchesTheOracleOnRandomPictures)
{
    // Raised for every picture, so each pair of size and kernel gets its own noise, yet every run
    // of the test sees the same pixels.
    unsigned seed = 1;
    for (const auto& s : kSizes)
        for (LuSeparatedKernels kernel : kAllKernels) {
            SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " kernel " << kernel);
            SeparatedKernel k;
            ASSERT_TRUE(getSeparatedKernel(kernel, k));
            const auto source = TestBitmaps::Random<typename TypeParam::Pixel>(s[0], s[1], seed++);
            expectMatchesOracle<TypeParam>(s[0], s[1], source, k.horizontal, k.vertical, k.radius,
                                           k.makePositive);
        }
}

// Weights outside the built-in kernels: lopsided ones (no symmetry to exploit), negative
// horizontal sums, weights too large for 16 bits, and radii beyond the unrolled ones.
TYPED_TEST(ConvolutionFormats, FreeWeightsAndRadiiMatchTheOracle)
{
    // The taps differ from left to right and sum to 0.825, so a routine that added mirrored taps
    // together, or read them in reverse, would be found out.
    const double lopsided[] = {0.5, -0.25, 0.75, 0.125, -0.3};
    const double sharp[] = {-0.5, 2.0, -0.5};
    const double identity[] = {0.0, 1.0, 0.0};
    // Radius 5 needs 2 * 5 + 1 = 11 taps, the whole array. The case with wide + 1 and radius 4
    // takes nine taps from the second on, which ends at -0.2 and stays inside the array.
    const double wide[] = {0.05, 0.1, 0.1, 0.1, 0.3, 0.1, 0.1, 0.1, 0.05, -0.2, 0.3};
    const double single[] = {1.0};
    // At 1024 to the unit, 40.0 becomes 40960 and -35.0 becomes -35840, both outside the range
    // -32768 to 32767.
    const double large[] = {40.0, -35.0, 2.0}; // beyond 16-bit fixed-point weights
    struct Case
    {
        const double* horizontal;
        const double* vertical;
        int radius;
        bool makePositive;
    };
    // Each pointer must have 2 * radius + 1 taps behind it, as the routines get no length. Radius
    // 0 is a single tap with no neighbours, the smallest window there is.
    const Case cases[] = {{lopsided, lopsided, 2, true}, {lopsided, lopsided, 2, false},
                          {sharp, sharp, 1, true},       {identity, sharp, 1, false},
                          {wide, wide, 5, true},         {wide + 1, wide, 4, false},
                          {single, single, 0, false},    {large, large, 1, true}};
    unsigned seed = 100;
    for (const Case& c : cases)
        for (const auto& s : kSizes) {
            SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " radius " << c.radius);
            const auto source = TestBitmaps::Random<typename TypeParam::Pixel>(s[0], s[1], seed++);
            expectMatchesOracle<TypeParam>(s[0], s[1], source, c.horizontal, c.vertical, c.radius,
                                           c.makePositive);
        }
}

// Flat pictures show the integer weight sums: 1023 and 1022 lose a level per pass, 1024 and
// 1025 keep the level. Borders are mirrored, so every pixel sees the same neighbours.
TYPED_TEST(ConvolutionFormats, FlatPicturesFollowTheIntegerWeightSums)
{
    struct Case
    {
        LuSeparatedKernels kernel;
        int level;
        int expected;
    };
    // Each pass multiplies by the weight sum, divides by 1024 and drops the fraction. The average
    // of three sums to 1023: 31 * 1023 / 1024 = 30.97 gives 30, and the second pass takes 30 to
    // 29. A sum of 1025 adds too little to reach the next level: 31 * 1025 / 1024 = 31.03 stays
    // 31. The vertical Sobel weights sum to 1, so a flat picture falls to 0.
    const Case cases[] = {
        {SK_AVERAGE_THREE, 31, 29},  {SK_AVERAGE_THREE, 1, 0},   {SK_AVERAGE_THREE, 0, 0},
        {SK_AVERAGE_SEVEN, 20, 18},  {SK_AVERAGE_SEVEN, 1, 0},   {SK_AVERAGE_SEVEN, 2, 0},
        {SK_GAUSSIAN_THREE, 31, 31}, {SK_GAUSSIAN_FIVE, 17, 17}, {SK_GAUSSIAN_SEVEN, 31, 31},
        {SK_GAUSSIAN_SEVEN, 1, 1},   {SK_AVERAGE_FIVE, 31, 31},  {SK_AVERAGE_FIVE, 1, 1},
        {SK_SOBEL_THREE, 31, 0},     {SK_SOBEL_THREE, 1, 0},
    };
    const int w = 13;
    const int h = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kernel " << c.kernel << " level " << c.level);
        SeparatedKernel k;
        ASSERT_TRUE(getSeparatedKernel(c.kernel, k));
        // One buffer serves as source and destination, so the flat cases also run in place.
        std::vector<typename TypeParam::Pixel> p(std::size_t(w) * h, TypeParam::flat(c.level));
        ASSERT_TRUE(TypeParam::run(Dimension(w, h), p.data(), p.data(), k.horizontal, k.vertical,
                                   k.radius, k.makePositive));
        const std::vector<typename TypeParam::Pixel> expected(p.size(),
                                                              TypeParam::flat(c.expected));
        EXPECT_SAME_PIXELS(expected.data(), p.data(), w, h, TypeParam::kBits);
    }
}

// Seven weights of 146 sum to 1022. White goes 255 * 1022 / 1024 = 254.5, cut to 254, then 254 *
// 1022 / 1024 = 253.5, cut to 253 = 0xFD. Alpha is not filtered down with the colours and stays
// 0xFF.
TEST(Convolution, FlatWhiteUnderTheSevenTapAverageBecomes253)
{
    SeparatedKernel k;
    ASSERT_TRUE(getSeparatedKernel(SK_AVERAGE_SEVEN, k));
    std::vector<std::uint32_t> p(11 * 10, 0xFFFFFFFFu);
    ASSERT_TRUE(separateConvolutionARGB8888(Dimension(11, 10), p.data(), p.data(), k.horizontal,
                                            k.vertical, k.radius, k.makePositive));
    for (std::uint32_t v : p) ASSERT_EQ(v, 0xFFFDFDFDu);
}

TEST(Convolution, IntegerWeightsOfEveryKernel)
{
    struct Case
    {
        LuSeparatedKernels kernel;
        std::vector<int> horizontal;
        std::vector<int> vertical;
        bool makePositive;
    };
    const std::vector<int> gauss7 = {109, 144, 170, 179, 170, 144, 109};
    // Weights are in 1024ths: an average of five wants 204.8 and gets 205, one of seven wants
    // 146.3 and gets 146. The outer vertical Sobel weights, 1024 and -1023, are not exact
    // opposites; their sum of 1 is small enough to vanish in the division. These numbers decide
    // the exact output, so changing one changes pictures.
    const Case cases[] = {
        {SK_AVERAGE_THREE, {341, 341, 341}, {341, 341, 341}, false},
        {SK_GAUSSIAN_THREE, {335, 354, 335}, {335, 354, 335}, false},
        {SK_SOBEL_THREE, {256, 512, 256}, {1024, 0, -1023}, true},
        {SK_AVERAGE_FIVE, std::vector<int>(5, 205), std::vector<int>(5, 205), false},
        {SK_GAUSSIAN_FIVE, {182, 216, 228, 216, 182}, {182, 216, 228, 216, 182}, false},
        {SK_AVERAGE_SEVEN, std::vector<int>(7, 146), std::vector<int>(7, 146), false},
        {SK_GAUSSIAN_SEVEN, gauss7, gauss7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kernel " << c.kernel);
        SeparatedKernel k;
        ASSERT_TRUE(getSeparatedKernel(c.kernel, k));
        // Must hold before the loop, which indexes the expected lists by the radius of the kernel.
        ASSERT_EQ(2 * k.radius + 1, int(c.horizontal.size()));
        EXPECT_EQ(k.makePositive, c.makePositive);
        for (int t = 0; t <= 2 * k.radius; ++t) {
            EXPECT_EQ(fixedPointWeight(k.horizontal[t]), c.horizontal[t]) << "tap " << t;
            EXPECT_EQ(fixedPointWeight(k.vertical[t]), c.vertical[t]) << "tap " << t;
        }
    }
    SeparatedKernel unused;
    // 7 and -1 name no kernel; the answer is false, and the struct is not looked at afterwards.
    EXPECT_FALSE(getSeparatedKernel(static_cast<LuSeparatedKernels>(7), unused));
    EXPECT_FALSE(getSeparatedKernel(static_cast<LuSeparatedKernels>(-1), unused));
}

TEST(Convolution, GaussianSamples)
{
    // The curve is exp(-(x * x + y * y) / (2 * 3 * 3)): at y = -3 that is exp(-0.5) = 0.606531,
    // and at the centre 1. It is not scaled to a sum of one.
    const double expected[] = {0.606531, 0.800737, 0.945959, 1.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(getGaussianCurveVal2D(0, i - 3, 3.0), expected[i], 1e-6) << "y " << i - 3;
    // Only the distance from the centre counts, so the two axes and both signs give the same
    // value.
    EXPECT_DOUBLE_EQ(getGaussianCurveVal2D(3, 0, 3.0), getGaussianCurveVal2D(0, -3, 3.0));
}

// The first row of a 5 × 2 picture is 10, 20, 30, 40, 50 (blue channel). A pass that reads
// only the left (right) neighbour shows what lies beyond the first (last) column.
TEST(Convolution, BordersMirrorWithoutRepeatingTheEndPixel)
{
    // A weight of 1.0 is 1024 / 1024, so a pass with a single such tap moves levels without
    // changing them, and the output names the pixel that was read.
    const double left[] = {1.0, 0.0, 0.0};
    const double right[] = {0.0, 0.0, 1.0};
    const double identity[] = {0.0, 1.0, 0.0};
    std::vector<std::uint32_t> p = {10, 20, 30, 40, 50, 1, 2, 3, 4, 5};
    std::vector<std::uint32_t> out(p.size());
    ASSERT_TRUE(separateConvolutionARGB8888(Dimension(5, 2), p.data(), out.data(), left, identity,
                                            1, false));
    // Left of column 0 the pass reads column 1, which holds 20; repeating the end pixel would give
    // 10. At the other end, column 4 reads column 3 and gives 40.
    EXPECT_EQ(out[0] & 0xFF, 20u);
    EXPECT_EQ(out[1] & 0xFF, 10u);
    ASSERT_TRUE(separateConvolutionARGB8888(Dimension(5, 2), p.data(), out.data(), right, identity,
                                            1, false));
    EXPECT_EQ(out[4] & 0xFF, 40u);
    ASSERT_TRUE(separateConvolutionARGB8888(Dimension(5, 2), p.data(), out.data(), identity, left,
                                            1, false));
    EXPECT_EQ(out[0] & 0xFF, 1u); // the row above row 0 is row 1
}

// A horizontal step: the last dark and the first bright row come out as the step's height,
// every other row black, whichever way the step goes.
TYPED_TEST(ConvolutionFormats, EdgeDetectionFindsAHorizontalStepBothWays)
{
    const int w = 9;
    const int h = 8;
    // 200 would not fit the 5-bit channels of RGB565, where flat would clamp red and blue and
    // leave green higher; 25 fits all three.
    const int high = TypeParam::kBits == 32 ? 200 : 25;
    SeparatedKernel k;
    ASSERT_TRUE(getSeparatedKernel(SK_SOBEL_THREE, k));
    for (const bool darkAbove : {true, false}) {
        SCOPED_TRACE(darkAbove ? "dark above" : "bright above");
        std::vector<typename TypeParam::Pixel> p(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p[std::size_t(y) * w + x] = TypeParam::flat((y < 4) == darkAbove ? 0 : high);
        ASSERT_TRUE(TypeParam::run(Dimension(w, h), p.data(), p.data(), k.horizontal, k.vertical,
                                   k.radius, k.makePositive));
        std::vector<typename TypeParam::Pixel> expected(p.size(), TypeParam::flat(0));
        for (int x = 0; x < w; ++x) {
            // Rows 3 and 4 have a dark row on one side and a bright one on the other. With dark
            // above, 200 * -1023 / 1024 = -199.8 must be rounded down to -200 before the sign is
            // dropped; removing the sign first would give 199. With bright above, 200 * 1024 /
            // 1024 is exactly 200. Other rows see equal neighbours and give 0.
            expected[3 * std::size_t(w) + x] = TypeParam::flat(high);
            expected[4 * std::size_t(w) + x] = TypeParam::flat(high);
        }
        EXPECT_SAME_PIXELS(expected.data(), p.data(), w, h, TypeParam::kBits);
    }
}

TYPED_TEST(ConvolutionFormats, SharpeningStepMatchesTheOracle)
{
    for (const auto& s : kSizes) {
        const std::size_t n = std::size_t(s[0]) * s[1];
        const auto source = TestBitmaps::Random<typename TypeParam::Pixel>(s[0], s[1], 7);
        // Not a blur of the source but unrelated noise. The differences are therefore large and of
        // both signs, which pushes results past both ends of the range, as a real blur seldom
        // would.
        const auto blurred = TestBitmaps::Random<typename TypeParam::Pixel>(s[0], s[1], 8);
        auto expected = blurred;
        ConvolutionOracle::unsharpSub<typename TypeParam::Oracle>(n, source.data(),
                                                                  expected.data());
        // The step overwrites its blurred input, so the oracle and the library each get a copy.
        auto out = blurred;
        TypeParam::sharpen(Dimension(s[0], s[1]), source.data(), out.data());
        EXPECT_SAME_PIXELS(expected.data(), out.data(), s[0], s[1], TypeParam::kBits);
    }
}

// --- Bitmaps ---

TYPED_TEST(ConvolutionFormats, BitmapConvolutionInPlaceAndIntoAnother)
{
    using Pixel = typename TypeParam::Pixel;
    const int w = 47;
    const int h = 33;
    const auto source = TestBitmaps::Random<Pixel>(w, h, 3);
    for (LuSeparatedKernels kernel : kAllKernels) {
        SCOPED_TRACE(testing::Message() << "kernel " << kernel);
        SeparatedKernel k;
        ASSERT_TRUE(getSeparatedKernel(kernel, k));
        const auto expected =
            oracle<TypeParam>(w, h, source, k.horizontal, k.vertical, k.radius, k.makePositive);
        auto a = TestBitmaps::Make(w, h, source);
        // Starts as zeros and has the size and format of the source, since the convolution writes
        // into the destination as it is and does not create one.
        auto b = TestBitmaps::Make(w, h, std::vector<Pixel>(source.size()));
        ASSERT_TRUE(convolveSeparated(*a, *b, kernel));
        EXPECT_SAME_PIXELS(expected.data(), TestBitmaps::PixelsOf<Pixel>(*b).data(), w, h,
                           TypeParam::kBits);
        // The source must have survived the first call, because the next one filters it in place
        // and is compared with the same expected picture.
        EXPECT_EQ(TestBitmaps::PixelsOf<Pixel>(*a), source);
        ASSERT_TRUE(convolveSeparated(*a, *a, kernel));
        EXPECT_SAME_PIXELS(expected.data(), TestBitmaps::PixelsOf<Pixel>(*a).data(), w, h,
                           TypeParam::kBits);
    }
}

TEST(ConvolutionBitmap, RefusalsLeaveTheDestinationUntouched)
{
    const auto source = TestBitmaps::Random<std::uint32_t>(9, 8, 4);
    // Another seed than the source, so that a destination written by a refused call cannot pass
    // for an untouched one.
    const auto before = TestBitmaps::Random<std::uint32_t>(9, 8, 5);
    auto a = TestBitmaps::Make(9, 8, source);
    auto b = TestBitmaps::Make(9, 8, before);
    EXPECT_FALSE(convolveSeparated(*a, *b, static_cast<LuSeparatedKernels>(7)));
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*b), before);
    // One row shorter than the source; the call must refuse it as a whole rather than filter the
    // rows that fit.
    auto smaller = TestBitmaps::Make(9, 7, std::vector<std::uint32_t>(9 * 7, 0x12345678u));
    EXPECT_FALSE(convolveSeparated(*a, *smaller, SK_GAUSSIAN_SEVEN));
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*smaller),
              std::vector<std::uint32_t>(9 * 7, 0x12345678u));
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*a), source);
}

TYPED_TEST(ConvolutionFormats, UnsharpMaskingMatchesBlurThenSharpen)
{
    using Pixel = typename TypeParam::Pixel;
    const int w = 47;
    const int h = 33;
    const auto source = TestBitmaps::Random<Pixel>(w, h, 6);
    SeparatedKernel k;
    ASSERT_TRUE(getSeparatedKernel(SK_GAUSSIAN_SEVEN, k));
    // Built from the oracle's two steps, the seven-tap Gaussian blur and then the sharpening,
    // whichever way the library combines them.
    auto expected = oracle<TypeParam>(w, h, source, k.horizontal, k.vertical, k.radius, false);
    ConvolutionOracle::unsharpSub<typename TypeParam::Oracle>(source.size(), source.data(),
                                                              expected.data());
    auto a = TestBitmaps::Make(w, h, source);
    // The result is a new bitmap that the caller owns, in the format of the source; the source
    // itself stays as it was.
    std::unique_ptr<Bitmap> sharp(unsharpMasking(*a));
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->GetPixelColorFormat(), TypeParam::kFormat);
    EXPECT_SAME_PIXELS(expected.data(), TestBitmaps::PixelsOf<Pixel>(*sharp).data(), w, h,
                       TypeParam::kBits);
    EXPECT_EQ(TestBitmaps::PixelsOf<Pixel>(*a), source);
}

TEST(ConvolutionBitmap, UnsharpMaskingOfFlatAndOfADot)
{
    const int w = 15;
    const int h = 13;
    auto flat =
        TestBitmaps::Make(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF507090u));
    // The blur keeps a flat level, for example 144 * 1025 / 1024 = 144.1, cut to 144. Source and
    // blur are then equal, and there is no difference to add.
    std::unique_ptr<Bitmap> same(unsharpMasking(*flat));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*same),
              TestBitmaps::PixelsOf<std::uint32_t>(*flat));

    std::vector<std::uint32_t> dot(std::size_t(w) * h, 0xFF808080u);
    // Row 6, column 7 is the middle of the 15 x 13 picture. The blur reaches three pixels each
    // way, so its window around the dot stays inside the picture and mirroring plays no part.
    const std::size_t centre = std::size_t(6) * w + 7;
    dot[centre] = 0xFFF0F0F0u;
    auto a = TestBitmaps::Make(w, h, dot);
    std::unique_ptr<Bitmap> sharp(unsharpMasking(*a));
    ASSERT_NE(sharp, nullptr);
    const auto out = TestBitmaps::PixelsOf<std::uint32_t>(*sharp);
    // The horizontal pass brings the dot from 240 to 147 and the vertical pass to 131, so the
    // source lies 109 above its blur and sharpening drives it over the top.
    EXPECT_EQ(out[centre], 0xFFFFFFFFu); // pushed beyond 255 and clamped
    // Next to the dot the blur picks up some of its light and rises from 128 to 131. The source is
    // now below its blur, and sharpening makes these pixels darker than the background.
    for (const std::size_t ring : {centre - 1, centre + 1, centre - w, centre + w}) {
        EXPECT_LT(out[ring] & 0xFF, 0x80u);
        EXPECT_EQ(out[ring] >> 24, 0xFFu);
    }
    EXPECT_EQ(out[0], 0xFF808080u); // far from the dot nothing changes
}

TEST(ConvolutionBitmap, UnsharpMaskingOfADarkDotClampsAtZero)
{
    std::vector<std::uint16_t> dot(11 * 9, 0x0841); // R5 1, G6 2, B5 1
    // Around the dot, red and blue of level 1 blur to 0 at the centre, but green of level 2 blurs
    // to 1. Green is thus 1 below its blur and would go negative; without the clamp, the borrowed
    // bits would spill into the other channels of the packed word.
    dot[4 * 11 + 5] = 0x0000;
    auto a = TestBitmaps::Make(11, 9, dot);
    std::unique_ptr<Bitmap> sharp(unsharpMasking(*a));
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(TestBitmaps::PixelsOf<std::uint16_t>(*sharp)[4 * 11 + 5], 0u);
}

// Several threads filter their own pictures at once, the first of them building the Gaussian
// tables (when this test runs first in its process); each result must equal the oracle's.
TEST(ConvolutionThreads, ConcurrentFiltersGiveTheOraclesPictures)
{
    const int w = 41;
    const int h = 29;
    SeparatedKernel k;
    std::vector<std::vector<std::uint32_t>> sources;
    // Sized before the threads start, so that no element moves while they run; each thread writes
    // only the element of its own index.
    std::vector<std::vector<std::uint32_t>> results(6);
    // All sources are ready before the first thread starts, since push_back may move the vector's
    // elements.
    for (unsigned i = 0; i < results.size(); ++i)
        sources.push_back(TestBitmaps::Random<std::uint32_t>(w, h, 20 + i));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            auto bitmap = TestBitmaps::Make(w, h, sources[i]);
            // A failed filter leaves its result empty, which the main thread reports below; the
            // threads make no test assertions themselves.
            if (convolveSeparated(*bitmap, *bitmap, i % 2 ? SK_GAUSSIAN_SEVEN : SK_GAUSSIAN_THREE))
                results[i] = TestBitmaps::PixelsOf<std::uint32_t>(*bitmap);
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Fetched only after the joins. Asking for a Gaussian kernel earlier would build the
        // tables on the main thread and take the contest for them away from the workers.
        ASSERT_TRUE(getSeparatedKernel(i % 2 ? SK_GAUSSIAN_SEVEN : SK_GAUSSIAN_THREE, k));
        const auto expected =
            oracle<Argb8888Case>(w, h, sources[i], k.horizontal, k.vertical, k.radius, false);
        // Catches the empty result of a failed thread before the comparison reads w * h pixels
        // from it.
        ASSERT_EQ(results[i].size(), expected.size()) << "thread " << i << " failed";
        EXPECT_SAME_PIXELS(expected.data(), results[i].data(), w, h, 32);
    }
}

// The fast routines on real photos, both formats, against the oracle. The photos are decoded
// to fit 800 × 800, which keeps the oracle's run short and gives sizes that are not multiples
// of anything.
template <typename F>
void expectPhotoMatches(Bitmap& photo, const SeparatedKernel& k, LuSeparatedKernels kernel)
{
    using Pixel = typename F::Pixel;
    const int w = photo.GetWidth();
    const int h = photo.GetHeight();
    // The pixels are copied out as F's pixel type, so the photo must have been decoded in the
    // format of F.
    const auto source = TestBitmaps::PixelsOf<Pixel>(photo);
    const auto expected =
        oracle<F>(w, h, source, k.horizontal, k.vertical, k.radius, k.makePositive);
    Bitmap out;
    // The destination has to exist beforehand with the size and format of the photo.
    ASSERT_EQ(out.Construct(Dimension(w, h), F::kFormat), Osp::Base::E_SUCCESS);
    ASSERT_TRUE(convolveSeparated(photo, out, kernel));
    EXPECT_SAME_PIXELS(expected.data(), TestBitmaps::PixelsOf<Pixel>(out).data(), w, h, F::kBits);
}

TEST(ConvolutionPhotos, EveryKernelMatchesTheOracle)
{
    REQUIRE_TESTDATA();
    const RealPaths realPaths;
    Osp::Media::Image decoder;
    ASSERT_EQ(decoder.Construct(), Osp::Base::E_SUCCESS);
    const auto files = TestData::FilesIn("photos");
    // Without this an empty folder would let the test pass with nothing compared.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        for (const BitmapPixelFormat format : {Rgb565Case::kFormat, Argb8888Case::kFormat}) {
            std::unique_ptr<Bitmap> photo(
                decoder.DecodeN(Osp::Base::String(file.c_str()), format, 800, 800));
            ASSERT_NE(photo, nullptr) << file;
            // One decoded photo serves all kernels. That works because each result goes into a
            // bitmap of its own; filtering in place would feed one kernel's output to the next.
            for (LuSeparatedKernels kernel : kAllKernels) {
                SCOPED_TRACE(testing::Message()
                             << file << " format " << format << " kernel " << kernel);
                SeparatedKernel k;
                ASSERT_TRUE(getSeparatedKernel(kernel, k));
                // The format is known only at run time and the pixel type at compile time, so this
                // branch joins the two.
                if (format == Rgb565Case::kFormat)
                    expectPhotoMatches<Rgb565Case>(*photo, k, kernel);
                else
                    expectPhotoMatches<Argb8888Case>(*photo, k, kernel);
            }
        }
}

} // namespace
