/*
 * Checks bitmaps pixel by pixel: building and locking them, the limit on their size in bytes,
 * copying an area, merging one into another and scaling. Most tests fill a bitmap through
 * TestBitmaps::Make from a function of x and y, run one operation, and compare TestBitmaps::Words,
 * the pixels row by row, with a vector worked out in the test itself. Refused calls are checked
 * for their result code and often for what they leave behind: an unbuilt bitmap stays empty, a
 * built one keeps its size. A result of 0u is success.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/Canvas.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Osp::Graphics;
using Osp::Base::E_INVALID_ARG;
using Osp::Base::E_INVALID_STATE;
using Osp::Base::E_OUT_OF_MEMORY;
using Osp::Base::E_OUT_OF_RANGE;
using Osp::Base::GetLastResult;

namespace {

// A pattern where every pixel differs from its neighbours.
std::uint32_t argbAt(int x, int y)
{
    // Red is x, green is y and blue is their XOR: (5, 7) gives 0xFF050702. Both coordinates must
    // stay below 256, or they spill into the next channel.
    return 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | std::uint32_t(x ^ y);
}
std::uint32_t rgb565At(int x, int y)
{
    // The coordinates are masked to the 5, 6 and 5 bits of the format, so the pattern repeats
    // after 32 columns and 64 rows. (1, 1) gives 0x0822.
    return std::uint32_t((x & 31) << 11 | (y & 63) << 5 | ((x + y) & 31));
}

// What a bitmap must look like before a successful Construct and after a refused one: no size, and
// no pixels to lock.
void expectEmpty(Bitmap& b)
{
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    BufferInfo info;
    EXPECT_EQ(b.Lock(info), E_INVALID_STATE);
}

} // namespace

TEST(Bitmap, ConstructGivesZeroedContiguousPixelsAndCountedLocks)
{
    struct Case
    {
        BitmapPixelFormat format;
        int bitsPerPixel;
        PixelFormat lockedFormat;
    };
    for (const Case c : {Case{BITMAP_PIXEL_FORMAT_RGB565, 16, PIXEL_FORMAT_RGB565},
                         Case{BITMAP_PIXEL_FORMAT_ARGB8888, 32, PIXEL_FORMAT_ARGB8888}}) {
        Bitmap b;
        ASSERT_EQ(b.Construct(Dimension(47, 33), c.format), 0u);
        EXPECT_EQ(GetLastResult(), 0u);
        EXPECT_EQ(b.GetWidth(), 47);
        EXPECT_EQ(b.GetHeight(), 33);
        EXPECT_EQ(b.GetBitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(b.GetPixelColorFormat(), c.format);
        BufferInfo info;
        ASSERT_EQ(b.Lock(info, -1), 0u);
        EXPECT_EQ(info.width, 47);
        EXPECT_EQ(info.height, 33);
        // Rows carry no padding: 47 pixels are 94 bytes in RGB565 and 188 in ARGB8888. The zero
        // check below relies on this to cover the pixels as one block.
        EXPECT_EQ(info.pitch, 47 * c.bitsPerPixel / 8);
        EXPECT_EQ(info.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(info.pixelFormat, c.lockedFormat);
        const auto* bytes = static_cast<const std::uint8_t*>(info.pPixels);
        EXPECT_TRUE(std::all_of(bytes, bytes + info.pitch * 33, [](auto v) { return v == 0; }));
        BufferInfo again; // a second reader sees the same pixels
        EXPECT_EQ(b.Lock(again), 0u);
        EXPECT_EQ(again.pPixels, info.pPixels);
        // Two locks were taken, so two unlocks succeed and the third finds nothing to release.
        EXPECT_EQ(b.Unlock(), 0u);
        EXPECT_EQ(b.Unlock(), 0u);
        EXPECT_EQ(b.Unlock(), E_INVALID_STATE);
        EXPECT_EQ(b.Construct(Dimension(5, 5), c.format), E_INVALID_STATE) << "already built";
        EXPECT_EQ(b.GetWidth(), 47);
    }
}

TEST(Bitmap, ConstructRefusesBadArgumentsAndLeavesItEmpty)
{
    struct Case
    {
        Dimension size;
        int format;
    };
    // The first four cases have a bad width or height. The last two have a good size, so the
    // format number alone must cause the refusal.
    const Case cases[] = {
        {{0, 5}, 2}, {{5, 0}, 1}, {{-1, 5}, 2}, {{5, -7}, 1}, {{5, 5}, 0}, {{5, 5}, 3},
    };
    for (const Case& c : cases) {
        Bitmap b;
        EXPECT_EQ(b.Construct(c.size, BitmapPixelFormat(c.format)), E_INVALID_ARG)
            << c.size.width << "x" << c.size.height << " format " << c.format;
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
        expectEmpty(b);
    }
}

TEST(Bitmap, OverTheByteLimitIsOutOfMemory)
{
    {
        // One byte less than the 6204 that 47 x 33 needs at four bytes a pixel. The same size in
        // RGB565 takes 3102 and fits.
        const TestBitmaps::ByteLimit limit(47 * 33 * 4 - 1);
        Bitmap big, small;
        EXPECT_EQ(big.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_ARGB8888), E_OUT_OF_MEMORY);
        EXPECT_EQ(GetLastResult(), E_OUT_OF_MEMORY);
        expectEmpty(big);
        EXPECT_EQ(small.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_RGB565), 0u);
        // The other ways of making pixels meet the same limit.
        EXPECT_EQ(small.Scale(Dimension(60, 40)), 0u); // 4800 bytes
        // 80 x 40 at two bytes a pixel is 6400 bytes, over the limit of 6203. The bitmap must keep
        // the 60 x 40 pixels of the Scale before.
        EXPECT_EQ(small.Scale(Dimension(80, 40)), E_OUT_OF_MEMORY);
        EXPECT_EQ(small.GetWidth(), 60) << "a failed Scale keeps the bitmap";
        Canvas canvas;
        // At two bytes a pixel this canvas would fit, so the refusal also shows that it needs more
        // than that.
        EXPECT_EQ(canvas.Construct(Rectangle(0, 0, 47, 33)), E_OUT_OF_MEMORY);
    }
    // 65536 × 16384 × 4 is 2^32 bytes: 0 in 32-bit arithmetic.
    Bitmap wraps;
    EXPECT_EQ(wraps.Construct(Dimension(65536, 16384), BITMAP_PIXEL_FORMAT_ARGB8888),
              E_OUT_OF_MEMORY);
    expectEmpty(wraps);
    // A row that a pitch cannot describe is refused even below a raised limit.
    const TestBitmaps::ByteLimit unlimited(INT64_MAX);
    Bitmap wide;
    // The row would take 1073741823 x 4 = 4294967292 bytes, more than an int can hold.
    EXPECT_EQ(wide.Construct(Dimension(INT_MAX / 2, 1), BITMAP_PIXEL_FORMAT_ARGB8888),
              E_OUT_OF_MEMORY);
    expectEmpty(wide);
}

TEST(Bitmap, ConstructFromAreaCopiesExactlyThatArea)
{
    for (auto format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        const auto pattern = format == BITMAP_PIXEL_FORMAT_RGB565 ? rgb565At : argbAt;
        auto source = TestBitmaps::Make(47, 33, format, pattern);
        Bitmap block;
        // The area ends exactly at the right edge, 5 + 42 = 47, which is still allowed. Its rows
        // are 7 to 17.
        ASSERT_EQ(block.Construct(*source, Rectangle(5, 7, 42, 11)), 0u);
        EXPECT_EQ(block.GetPixelColorFormat(), format);
        std::vector<std::uint32_t> expected;
        for (int y = 7; y < 18; ++y)
            for (int x = 5; x < 47; ++x) expected.push_back(pattern(x, y));
        EXPECT_EQ(TestBitmaps::Words(block), expected);
    }
    auto source = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888, argbAt);
    struct Case
    {
        Rectangle area;
        Osp::Base::result expected;
    };
    // The first four areas leave the 47 x 33 source on one side, some by a single pixel: 43 + 5 =
    // 48. With INT_MAX, x + width would overflow an int and could look like a small number. An
    // area without a positive size is a bad argument, not a bad range.
    const Case cases[] = {
        {{-1, 0, 5, 5}, E_OUT_OF_RANGE},      {{43, 0, 5, 5}, E_OUT_OF_RANGE},
        {{0, 29, 5, 5}, E_OUT_OF_RANGE},      {{0, 0, 48, 1}, E_OUT_OF_RANGE},
        {{INT_MAX, 0, 1, 1}, E_OUT_OF_RANGE}, {{1, 1, INT_MAX, 1}, E_OUT_OF_RANGE},
        {{0, 0, 0, 5}, E_INVALID_ARG},        {{0, 0, 5, -1}, E_INVALID_ARG},
    };
    for (const Case& c : cases) {
        Bitmap block;
        EXPECT_EQ(block.Construct(*source, c.area), c.expected) << c.area.x << "," << c.area.y;
        expectEmpty(block);
    }
}

TEST(Bitmap, MergeConvertsFormatsAsThePixelModelDoes)
{
    struct Case
    {
        BitmapPixelFormat from, to;
        std::uint32_t in, out;
    };
    // RGB565 widens by shifting, with the low bits left at zero, so white becomes F8 FC F8.
    // Narrowing drops the alpha and the low bits: in 0x12345678 red 0x34 becomes 6, green 0x56
    // becomes 21 and blue 0x78 becomes 15, together 0x32AF. Equal formats are copied as they are,
    // with no blending by alpha.
    const Case cases[] = {
        {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888, 0xFFFF, 0xFFF8FCF8},
        {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888, 0x0000, 0xFF000000},
        {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888, 0x8410, 0xFF808080},
        {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_RGB565, 0x12345678, 0x32AF},
        {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_RGB565, 0x00FFFFFF, 0xFFFF},
        {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_ARGB8888, 0x12345678, 0x12345678},
        {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_RGB565, 0xABCD, 0xABCD},
    };
    for (const Case& c : cases) {
        auto source = TestBitmaps::Make(3, 2, c.from, [&](int, int) { return c.in; });
        auto dest = TestBitmaps::Make(3, 2, c.to, [](int, int) { return 0; });
        EXPECT_EQ(dest->Merge(Point(0, 0), *source, Rectangle(0, 0, 3, 2)), 0u);
        EXPECT_EQ(TestBitmaps::Words(*dest), std::vector<std::uint32_t>(6, c.out))
            << std::hex << c.in;
    }
}

// Merge is compared with a per-pixel model of clipping: a destination pixel takes the source
// pixel that lands on it when that pixel is inside both the area and the source.
TEST(Bitmap, MergeClipsTheAreaAndTheDestination)
{
    struct Case
    {
        Point at;
        Rectangle area;
    };
    // From a full fit to a corner of 3 x 1 pixels at (8, 8), then areas that miss the destination
    // by one column on either side, an area of no width, and positions where adding the size would
    // overflow an int.
    const Case cases[] = {
        {{2, 3}, {0, 0, 7, 5}},
        {{-2, -1}, {1, 1, 4, 4}},
        {{8, 8}, {0, 0, 7, 5}},
        {{0, 0}, {-3, -2, 6, 6}},
        {{4, 1}, {5, 2, 9, 9}},
        {{11, 0}, {0, 0, 7, 5}},
        {{-7, 0}, {0, 0, 7, 5}},
        {{1, 1}, {0, 0, 0, 5}},
        {{INT_MAX - 2, INT_MAX - 2}, {0, 0, 7, 5}},
        {{INT_MIN, 0}, {0, 0, 7, 5}},
    };
    auto source = TestBitmaps::Make(7, 5, BITMAP_PIXEL_FORMAT_ARGB8888, argbAt);
    const auto src = TestBitmaps::Words(*source);
    for (const Case& c : cases) {
        auto dest =
            TestBitmaps::Make(11, 9, BITMAP_PIXEL_FORMAT_ARGB8888, [](int, int) { return 7; });
        EXPECT_EQ(dest->Merge(c.at, *source, c.area), 0u);
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x) {
                // The source pixel that lands on (x, y). With at (-2, -1) and an area starting at
                // (1, 1), destination (0, 0) takes source (3, 2). The sum is 64-bit because x
                // minus INT_MIN does not fit an int.
                const std::int64_t sx = std::int64_t(x) - c.at.x + c.area.x;
                const std::int64_t sy = std::int64_t(y) - c.at.y + c.area.y;
                const bool inArea = sx >= c.area.x && sx < c.area.x + c.area.width &&
                                    sy >= c.area.y && sy < c.area.y + c.area.height;
                const bool inSource = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
                // The last 7 is the fill of the destination, kept where nothing lands. It cannot
                // be mistaken for a source pixel, as those have an alpha of 0xFF.
                expected.push_back(inArea && inSource ? src[sy * 7 + sx] : 7);
            }
        EXPECT_EQ(TestBitmaps::Words(*dest), expected) << "at " << c.at.x << "," << c.at.y;
    }
    auto dest = TestBitmaps::Make(11, 9, BITMAP_PIXEL_FORMAT_ARGB8888, [](int, int) { return 7; });
    // A negative width is an error, unlike the zero width above, which succeeds and changes
    // nothing.
    EXPECT_EQ(dest->Merge(Point(0, 0), *source, Rectangle(0, 0, -1, 2)), E_INVALID_ARG);
}

TEST(Bitmap, MergeOntoItselfReadsBeforeItWrites)
{
    // The offsets point both ways because one fixed copying order cannot serve them all. At (3,
    // 0), a copy from left to right would write pixel 3 and then read it again for pixel 6.
    for (const Point& at : {Point(2, 3), Point(-2, -3), Point(3, 0), Point(0, -1)}) {
        auto b = TestBitmaps::Make(13, 9, BITMAP_PIXEL_FORMAT_RGB565, rgb565At);
        const auto before = TestBitmaps::Words(*b);
        EXPECT_EQ(b->Merge(at, *b, Rectangle(0, 0, 13, 9)), 0u);
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) {
                const int sx = x - at.x, sy = y - at.y;
                const bool inside = sx >= 0 && sx < 13 && sy >= 0 && sy < 9;
                // A pixel that the shifted copy does not reach keeps its own old value: at (2, 3)
                // the pixel (2, 3) takes the old (0, 0), while (1, 3) stays.
                expected.push_back(before[(inside ? sy * 13 + sx : y * 13 + x)]);
            }
        EXPECT_EQ(TestBitmaps::Words(*b), expected) << at.x << "," << at.y;
    }
}

TEST(Bitmap, ScaleAveragesAreasDownAndInterpolatesUp)
{
    struct Case
    {
        std::vector<std::uint8_t> in;
        int outWidth;
        std::vector<std::uint8_t> out;
    };
    // Shrinking 3 to 2 gives (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150. Growing 2 to
    // 4 samples at -0.25, 0.25, 0.75 and 1.25, where the outer two are clamped to the end pixels.
    const Case cases[] = {
        {{0, 100, 200, 50}, 2, {50, 125}}, // exact halves: plain averages
        {{0, 90, 180}, 2, {30, 150}},      // 1.5 pixels each, the middle one shared
        {{0, 200}, 4, {0, 50, 150, 200}},  // pixel centres, clamped at the ends
        {{10, 20, 30, 40, 50}, 1, {30}},   // all of them
        {{17, 99, 3}, 3, {17, 99, 3}},     // unchanged size: unchanged pixels
    };
    for (const Case& c : cases) {
        const int w = int(c.in.size());
        // The values go into green alone, so a result that leaks into another channel or changes
        // the alpha fails too.
        auto b = TestBitmaps::Make(w, 1, BITMAP_PIXEL_FORMAT_ARGB8888,
                                   [&](int x, int) { return 0xFF000000u | c.in[x] << 8; });
        ASSERT_EQ(b->Scale(Dimension(c.outWidth, 1)), 0u);
        ASSERT_EQ(b->GetWidth(), c.outWidth);
        std::vector<std::uint32_t> expected;
        for (auto v : c.out) expected.push_back(0xFF000000u | v << 8);
        EXPECT_EQ(TestBitmaps::Words(*b), expected) << "from " << w << " to " << c.outWidth;
    }
    // The vertical axis resamples the same way.
    auto column = TestBitmaps::Make(1, 4, BITMAP_PIXEL_FORMAT_ARGB8888, [](int, int y) {
        // Red is 0, 200, 200, 200 from top to bottom. Halved, that is 100 and 200, or 0x64 and
        // 0xC8.
        return 0xFF000000u | (y == 0 ? 0 : 200u) << 16;
    });
    ASSERT_EQ(column->Scale(Dimension(1, 2)), 0u);
    EXPECT_EQ(TestBitmaps::Words(*column), (std::vector<std::uint32_t>{0xFF640000u, 0xFFC80000u}));
}

TEST(Bitmap, ScaleKeepsAFlatColourInBothFormats)
{
    struct Case
    {
        BitmapPixelFormat format;
        std::uint32_t colour;
    };
    // The average of equal pixels must be that same pixel, so a rounding loss in any channel shows
    // up. The colour with alpha 0x80 also shows that scaling does not alter colours by their
    // alpha.
    for (const Case c :
         {Case{BITMAP_PIXEL_FORMAT_RGB565, 0xFFFF}, Case{BITMAP_PIXEL_FORMAT_RGB565, 0x7BEF},
          Case{BITMAP_PIXEL_FORMAT_ARGB8888, 0xFFFFFFFF},
          Case{BITMAP_PIXEL_FORMAT_ARGB8888, 0x80C0FF01}}) {
        // Smaller both ways, larger both ways, a single pixel, and wider but lower at once.
        for (const Dimension& size :
             {Dimension(20, 13), Dimension(95, 70), Dimension(1, 1), Dimension(200, 9)}) {
            auto b = TestBitmaps::Make(47, 33, c.format, [&](int, int) { return c.colour; });
            ASSERT_EQ(b->Scale(size), 0u);
            EXPECT_EQ(b->GetPixelColorFormat(), c.format);
            EXPECT_EQ(TestBitmaps::Words(*b),
                      std::vector<std::uint32_t>(std::size_t(size.width) * size.height, c.colour))
                << std::hex << c.colour << std::dec << " to " << size.width << "x" << size.height;
        }
    }
}

TEST(Bitmap, ScaleRefusesWhileLockedOrEmpty)
{
    auto b = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888, argbAt);
    BufferInfo info;
    ASSERT_EQ(b->Lock(info), 0u);
    // While the lock is held, info.pPixels points at the pixels that Scale would replace.
    EXPECT_EQ(b->Scale(Dimension(10, 10)), E_INVALID_STATE);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    b->Unlock();
    // Unlocked again, the bitmap gets as far as the size check, and the refused call leaves its
    // width alone.
    EXPECT_EQ(b->Scale(Dimension(0, 10)), E_INVALID_ARG);
    EXPECT_EQ(b->GetWidth(), 47);
    Bitmap empty;
    // The size asked for is valid here, so the refusal comes from the bitmap having no pixels.
    EXPECT_EQ(empty.Scale(Dimension(10, 10)), E_INVALID_STATE);
}
