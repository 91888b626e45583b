// The pixel passes and the convolution split into bands of rows give the bits of the whole
// picture in one.
#include "imaging/Convolution.h"
#include "imaging/Tone.h"

#include "support/BandHelpersFor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Dimension;

namespace {

// Pixels from a fixed seed, so the same call gives the same picture each time and a failure can be
// repeated. The cast keeps the low bits of a 32-bit draw: 16 of them for an RGB565 pixel.
template <typename Pixel> std::vector<Pixel> noise(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Pixel> v(n);
    for (Pixel& p : v) p = Pixel(random());
    return v;
}

} // namespace

// The convolution in bands, in place or not, gives the bits of the whole picture in one.
TEST(ConvolutionBands, AConvolutionInBandsGivesTheBitsOfOne)
{
    const Dimension size(611, 1500);
    const std::size_t n = std::size_t(size.width) * size.height;
    const auto argb = noise<std::uint32_t>(n, 1);
    const auto rgb = noise<std::uint16_t>(n, 2);
    for (const LuSeparatedKernels kernel : {SK_SOBEL_THREE, SK_GAUSSIAN_FIVE, SK_GAUSSIAN_SEVEN}) {
        SCOPED_TRACE(int(kernel));
        SeparatedKernel k;
        // Stops here if the lookup fails, since the runs below read the weights and the radius
        // from k.
        ASSERT_TRUE(getSeparatedKernel(kernel, k));
        // Runs one convolution with the given number of helpers and returns the whole result, so
        // that two settings can be compared pixel by pixel.
        const auto run = [&](int helpers, bool inPlace, const auto& pixels, auto convolve) {
            const BandHelpersFor h(helpers);
            // A copy of the input serves both forms: in place it is the picture itself, otherwise
            // a destination whose old contents are the same in the runs compared.
            auto out = pixels;
            // In place, rows near a band's edge are also input to the neighbouring band. If they
            // were overwritten before the neighbour read them, its sums would change and the two
            // results could differ.
            const auto* from = inPlace ? out.data() : pixels.data();
            EXPECT_TRUE(convolve(size, from, out.data(), k.horizontal, k.vertical, k.radius,
                                 k.makePositive));
            return out;
        };
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "into another picture");
            EXPECT_EQ(run(0, inPlace, argb, separateConvolutionARGB8888),
                      run(5, inPlace, argb, separateConvolutionARGB8888));
            EXPECT_EQ(run(0, inPlace, rgb, separateConvolutionRGB565),
                      run(5, inPlace, rgb, separateConvolutionRGB565));
        }
    }
}

// Sharpening folded into the blur's last pass, in place and in bands, gives the bits of the
// blur followed by the sharpening step on the whole picture.
TEST(ConvolutionBands, FoldedSharpeningGivesTheBitsOfItsTwoSteps)
{
    const Dimension size(611, 1500);
    const std::size_t n = std::size_t(size.width) * size.height;
    SeparatedKernel k;
    ASSERT_TRUE(getSeparatedKernel(SK_GAUSSIAN_SEVEN, k));
    const auto check = [&](auto pixels, auto convolve, auto sub, auto folded) {
        // Takes the blur first; sub then combines it with the untouched pixels and leaves the
        // sharpened picture in the same array.
        auto expected = pixels;
        {
            // The braces end this setting before the one with five helpers begins, so the two
            // objects never overlap.
            const BandHelpersFor h(0);
            ASSERT_TRUE(convolve(size, pixels.data(), expected.data(), k.horizontal, k.vertical,
                                 k.radius, k.makePositive));
            sub(size, pixels.data(), expected.data());
        }
        const BandHelpersFor h(5);
        // Source and destination are one array here; the copy below checks the form with two.
        auto inPlace = pixels;
        ASSERT_TRUE(folded(size, inPlace.data(), inPlace.data()));
        EXPECT_EQ(inPlace, expected);
        auto copy = pixels;
        ASSERT_TRUE(folded(size, pixels.data(), copy.data()));
        EXPECT_EQ(copy, expected);
    };
    check(noise<std::uint32_t>(n, 3), separateConvolutionARGB8888, unsharpMaskingSubARGB8888,
          unsharpMaskARGB8888);
    check(noise<std::uint16_t>(n, 4), separateConvolutionRGB565, unsharpMaskingSubRGB565,
          unsharpMaskRGB565);
}

// Four passes in two formats, in place and not, make 16 comparisons of five helpers against none.
TEST(PassBands, TonePassesInBandsGiveTheBitsOfOne)
{
    const Dimension size(611, 1500);
    const std::size_t n = std::size_t(size.width) * size.height;
    // Random entries seldom repeat a neighbour's value, so a lookup one index off is likely to
    // show.
    const auto tables = noise<std::uint8_t>(3 * 256, 5);
    const std::uint8_t* luts = tables.data();
    using Pass565 = std::function<void(const std::uint16_t*, std::uint16_t*)>;
    using Pass8888 = std::function<void(const std::uint32_t*, std::uint32_t*)>;
    // Each pass is held once for each pixel type. The lambdas refer to size and luts, so both must
    // outlive the array.
    const struct
    {
        const char* name;
        Pass565 rgb565;
        Pass8888 argb8888;
    } passes[] = {
        {"tables", [&](auto s, auto d) { applyLUTsRGB565(size, s, d, luts); },
         [&](auto s, auto d) { applyLUTsARGB8888(size, s, d, luts); }},
        {"saturation", [&](auto s, auto d) { saturateRGB565(size, s, d, 150, luts); },
         [&](auto s, auto d) { saturateARGB8888(size, s, d, 150, luts); }},
        {"grey", [&](auto s, auto d) { toGreyScaleRGB565(size, s, d, luts); },
         [&](auto s, auto d) { toGreyScaleARGB8888(size, s, d, luts); }},
        {"negative", [&](auto s, auto d) { toNegativeRGB565(size, s, d); },
         [&](auto s, auto d) { toNegativeARGB8888(size, s, d); }},
    };
    const auto rgb = noise<std::uint16_t>(n, 6);
    const auto argb = noise<std::uint32_t>(n, 7);
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "into another picture");
            const auto run = [&](int helpers, const auto& pixels, const auto& apply) {
                const BandHelpersFor split(helpers);
                auto out = pixels;
                apply(inPlace ? out.data() : pixels.data(), out.data());
                return out;
            };
            EXPECT_EQ(run(5, rgb, pass.rgb565), run(0, rgb, pass.rgb565));
            EXPECT_EQ(run(5, argb, pass.argb8888), run(0, argb, pass.argb8888));
        }
    }
}
