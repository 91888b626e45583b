// The convolution split into bands of rows gives the bits of the whole picture in one.
#include "imaging/Convolution.h"

#include "support/BandHelpersFor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Dimension;

namespace {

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
        ASSERT_TRUE(getSeparatedKernel(kernel, k));
        const auto run = [&](int helpers, bool inPlace, const auto& pixels, auto convolve) {
            const BandHelpersFor h(helpers);
            auto out = pixels;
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
        auto expected = pixels;
        {
            const BandHelpersFor h(0);
            ASSERT_TRUE(convolve(size, pixels.data(), expected.data(), k.horizontal, k.vertical,
                                 k.radius, k.makePositive));
            sub(size, pixels.data(), expected.data());
        }
        const BandHelpersFor h(5);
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
