#include "CraftedPictures.h"
#include "MediaFixture.h"

#include "platform/media/PixelOps.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

using namespace Osp;
using Graphics::Dimension;

TEST(FitIntoBox, LimitingSideTakesTheBoxOtherRoundsToNearest)
{
    struct Case
    {
        Dimension picture, box, fit;
    } cases[] = {
        {{3000, 4000}, {1809, 1808}, {1356, 1808}}, // the editor's box for a big portrait
        {{2560, 1600}, {76, 76}, {76, 48}},         // 47.5 rounds up
        {{2560, 1600}, {1809, 1808}, {1809, 1131}},
        {{47, 33}, {47, 33}, {47, 33}},
        {{47, 33}, {4000, 4000}, {47, 33}}, // never enlarged
        {{47, 33}, {46, 1000}, {46, 32}},
        {{1, 1000}, {10, 10}, {1, 10}},
        {{1000, 1}, {10, 10}, {10, 1}}, // 0.01 becomes the minimum of 1
        {{65535, 3}, {100, 100}, {100, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Media::FitIntoBox(c.picture, c.box), c.fit)
            << c.picture.width << "x" << c.picture.height << " into " << c.box.width << "x"
            << c.box.height;
}

// The reference: every target pixel summed over the whole source in two dimensions at once.
static std::vector<std::uint32_t> SlowAreaAverage(const std::vector<std::uint32_t>& src, int sw,
                                                  int sh, int tw, int th)
{
    std::vector<std::uint32_t> out(std::size_t(tw) * th);
    auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
        return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            std::uint64_t sum[4] = {};
            for (int j = 0; j < sh; ++j)
                for (int i = 0; i < sw; ++i) {
                    std::int64_t w = overlap(std::int64_t(i) * tw, std::int64_t(i + 1) * tw,
                                             std::int64_t(x) * sw, std::int64_t(x + 1) * sw) *
                                     overlap(std::int64_t(j) * th, std::int64_t(j + 1) * th,
                                             std::int64_t(y) * sh, std::int64_t(y + 1) * sh);
                    for (int k = 0; k < 4; ++k)
                        sum[k] +=
                            std::uint64_t(w) * ((src[std::size_t(j) * sw + i] >> (8 * k)) & 0xFF);
                }
            std::uint64_t total = std::uint64_t(sw) * sh;
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= std::uint32_t((sum[k] + total / 2) / total) << (8 * k);
            out[std::size_t(y) * tw + x] = p;
        }
    return out;
}

// Fixed-point weights stay within one level of the exact mean; an untouched size and a
// uniform area come out exact; the bands the rows arrive in change no bit.
TEST(AreaAverager, AgreesWithTheExactTwoDimensionalMean)
{
    const std::vector<std::uint32_t> noise = Crafted::Noise(47, 33, 7);
    const Dimension targets[] = {{47, 33}, {46, 32}, {23, 16}, {10, 7}, {1, 1}, {47, 1}, {3, 33}};
    for (const Dimension& t : targets) {
        SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
        std::vector<std::uint32_t> out = AreaAveraged(noise, 47, 33, t.width, t.height);
        std::vector<std::uint32_t> exact = SlowAreaAverage(noise, 47, 33, t.width, t.height);
        int worst = 0;
        for (std::size_t i = 0; i < exact.size(); ++i)
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(int((exact[i] >> (8 * k)) & 0xFF) -
                                                 int((out[i] >> (8 * k)) & 0xFF)));
        EXPECT_LE(worst, 1);
        if (t == Dimension(47, 33)) {
            EXPECT_SAME_PIXELS(noise.data(), out.data(), 47, 33, 32);
        }
        for (int bandRows : {1, 5, 33}) {
            std::vector<std::uint32_t> banded =
                AreaAveraged(noise, 47, 33, t.width, t.height, bandRows);
            EXPECT_SAME_PIXELS(out.data(), banded.data(), t.width, t.height, 32);
        }
    }
    const std::vector<std::uint32_t> uniform(101 * 7, 0x80C0FF01u);
    const std::vector<std::uint32_t> expected(13 * 3, 0x80C0FF01u);
    std::vector<std::uint32_t> out = AreaAveraged(uniform, 101, 7, 13, 3);
    EXPECT_SAME_PIXELS(expected.data(), out.data(), 13, 3, 32);
}

// More target rows than fit in one band, and a shrink by less than one pixel, where nearly
// every source row adds to two target rows.
TEST(AreaAverager, TallPicturesAndSlightShrinks)
{
    const std::vector<std::uint32_t> noise = Crafted::Noise(9, 300, 3);
    for (Dimension t : {Dimension(9, 299), Dimension(8, 150), Dimension(5, 37)}) {
        SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
        std::vector<std::uint32_t> out = AreaAveraged(noise, 9, 300, t.width, t.height, 7);
        std::vector<std::uint32_t> exact = SlowAreaAverage(noise, 9, 300, t.width, t.height);
        int worst = 0;
        for (std::size_t i = 0; i < exact.size(); ++i)
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(int((exact[i] >> (8 * k)) & 0xFF) -
                                                 int((out[i] >> (8 * k)) & 0xFF)));
        EXPECT_LE(worst, 1);
    }
}

// A 3 × 2 picture (a b c / d e f) read upright under each EXIF orientation, whole and a row
// at a time.
TEST(OrientBand, AllEightOrientations)
{
    const std::vector<std::uint32_t> stored = {'a', 'b', 'c', 'd', 'e', 'f'};
    struct Case
    {
        int orientation;
        Dimension size;
        std::vector<std::uint32_t> upright;
    } cases[] = {
        {0, {3, 2}, {'a', 'b', 'c', 'd', 'e', 'f'}}, {1, {3, 2}, {'a', 'b', 'c', 'd', 'e', 'f'}},
        {2, {3, 2}, {'c', 'b', 'a', 'f', 'e', 'd'}}, {3, {3, 2}, {'f', 'e', 'd', 'c', 'b', 'a'}},
        {4, {3, 2}, {'d', 'e', 'f', 'a', 'b', 'c'}}, {5, {2, 3}, {'a', 'd', 'b', 'e', 'c', 'f'}},
        {6, {2, 3}, {'d', 'a', 'e', 'b', 'f', 'c'}}, {7, {2, 3}, {'f', 'c', 'e', 'b', 'd', 'a'}},
        {8, {2, 3}, {'c', 'f', 'b', 'e', 'a', 'd'}}, {9, {3, 2}, {'a', 'b', 'c', 'd', 'e', 'f'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Media::UprightSize({3, 2}, c.orientation), c.size) << c.orientation;
        std::vector<std::uint32_t> whole(6), byRows(6);
        Media::OrientBand({stored.data(), 3, 2}, 0, 2, c.orientation, whole.data());
        for (int y = 0; y < 2; ++y)
            Media::OrientBand({stored.data() + 3 * y, 3, 1}, y, 2, c.orientation, byRows.data());
        EXPECT_EQ(whole, c.upright) << "orientation " << c.orientation;
        EXPECT_EQ(byRows, c.upright) << "orientation " << c.orientation << " by rows";
    }
}

TEST(Rgb565, WideningThenNarrowingGivesThePixelBack)
{
    std::vector<std::uint16_t> all(65536), back(65536);
    for (int i = 0; i < 65536; ++i) all[i] = std::uint16_t(i);
    std::vector<std::uint32_t> wide(65536);
    Media::WidenFromRgb565(all.data(), wide.data(), all.size());
    Media::NarrowToRgb565(wide.data(), back.data(), wide.size());
    EXPECT_EQ(back, all);
    EXPECT_EQ(wide[0xFFFF], 0xFFF8FCF8u); // (248, 252, 248)
}
