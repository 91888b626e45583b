/*
 * Holds the media layer's pixel arithmetic to worked tables: the size a picture gets in a box, the
 * place each pixel takes under an orientation, and the round trip through RGB565. The tests call
 * free functions on small arrays in memory, with no file or decoder involved. They share no state,
 * so a failure points at one function and one row of its table.
 */
#include "platform/media/PixelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Osp;
using Graphics::Dimension;

// The side with the smaller box-to-picture ratio sets the scale. For 3000 × 4000 in 1809 × 1808
// that is the height, and the width becomes 3000 × 1808 / 4000 = 1356.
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

// A 3 × 2 picture (a b c / d e f) read upright under each EXIF orientation, whole and a row
// at a time.
TEST(OrientBand, AllEightOrientations)
{
    const std::vector<std::uint32_t> stored = {'a', 'b', 'c', 'd', 'e', 'f'};
    struct Case
    {
        // 0 and 9 lie outside EXIF's 1 to 8 and are read as 1.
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
        // A lone row still needs its index and the full stored height: under orientation 6 row 0
        // fills the right column, so 'a' lands at index 1.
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
    // 31 shifted by 3 is 248 and 63 shifted by 2 is 252; the low bits stay 0.
    EXPECT_EQ(wide[0xFFFF], 0xFFF8FCF8u); // (248, 252, 248)
}
