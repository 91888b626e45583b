/*
 * Checks that forBands hands out ranges [first, end) covering each row once, also when several
 * threads call it together, and that bandCount falls back to one band for small passes or without
 * helpers. Real convolutions with five helpers are then compared with the same ones run with none.
 * The number of helpers outlasts a test, so the tests set it through a Helpers object that
 * restores it.
 */
#include "imaging/RowBands.h"

#include "imaging/Convolution.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Dimension;

namespace {

// Puts the helpers back however a test ends.
struct Helpers
{
    // The old count is read before the body sets the new one; the other way round, n itself would
    // be saved.
    explicit Helpers(int n) : before(bandHelpers()) { setBandHelpers(n); }
    ~Helpers() { setBandHelpers(before); }
    int before;
};

template <typename Pixel> std::vector<Pixel> noise(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Pixel> v(n);
    for (Pixel& p : v) p = Pixel(random());
    return v;
}

} // namespace

TEST(RowBands, EveryRowRunsOnceWhateverTheSplit)
{
    const Helpers helpers(7);
    // Includes more bands than rows (1 row, 13 bands) and more bands than the 7 helpers can take
    // at once, so the loop in the callback must also cope with an empty range.
    for (const int rows : {1, 7, 100, 1000, 1601}) {
        for (const int count : {1, 2, 3, 8, 13}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, " << count << " bands");
            // Atomic, because a row wrongly given to two bands could be counted by two threads at
            // once, and a plain int could lose one of the counts.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(rows));
            forBands(rows, count, [&](int first, int end) {
                for (int y = first; y < end; ++y) ++runs[std::size_t(y)];
            });
            for (int y = 0; y < rows; ++y) ASSERT_EQ(runs[std::size_t(y)], 1) << y;
        }
    }
}

TEST(RowBands, ASmallPassOrNoHelperStaysOneBand)
{
    const Helpers helpers(7);
    // 1600 rows hold 28 bands of 56, so the 7 helpers set the limit of 8; 100 rows are fewer than
    // the 112 that two bands need.
    EXPECT_EQ(bandCount(1600, 2560, 56), 8);
    EXPECT_EQ(bandCount(1600, 20, 56), 1) << "below the pixels worth a hand-over";
    EXPECT_EQ(bandCount(100, 2560, 56), 1) << "below two bands' rows";
    setBandHelpers(0);
    EXPECT_EQ(bandCount(1600, 2560, 56), 1);
}

// Passes from several threads at once share the helpers and still cover their own rows.
TEST(RowBands, PassesFromManyThreadsAtOnce)
{
    const Helpers helpers(3);
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                // A plain int is enough when the split is right, as one band alone touches a row.
                // The counts belong to this round and are read once forBands has returned.
                std::vector<int> runs(400, 0);
                forBands(400, 5, [&](int first, int end) {
                    for (int y = first; y < end; ++y) ++runs[std::size_t(y)];
                });
                // Adds 1 for each row not run exactly once; the sum is checked after the joins.
                for (int n : runs) wrong += n != 1;
            }
        });
    for (std::thread& c : callers) c.join();
    EXPECT_EQ(wrong, 0);
}

// The convolution in bands, in place or not, gives the bits of the whole picture in one.
TEST(RowBands, AConvolutionInBandsGivesTheBitsOfOne)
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
            // Ends with the call, so the next run starts from the same outer count.
            const Helpers h(helpers);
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
TEST(RowBands, FoldedSharpeningGivesTheBitsOfItsTwoSteps)
{
    const Dimension size(611, 1500);
    const std::size_t n = std::size_t(size.width) * size.height;
    SeparatedKernel k;
    ASSERT_TRUE(getSeparatedKernel(SK_GAUSSIAN_SEVEN, k));
    const auto check = [&](auto pixels, auto convolve, auto sub, auto folded) {
        auto expected = pixels;
        {
            // Destroyed at the closing brace, so the count is back before five helpers are set.
            const Helpers h(0);
            ASSERT_TRUE(convolve(size, pixels.data(), expected.data(), k.horizontal, k.vertical,
                                 k.radius, k.makePositive));
            sub(size, pixels.data(), expected.data());
        }
        const Helpers h(5);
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
