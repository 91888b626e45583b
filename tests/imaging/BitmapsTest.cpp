/*
 * Checks the bitmap helpers against results worked out by hand: packing and unpacking pixels,
 * fitting sizes and rectangles to limits, and copying, cutting, placing and scaling whole bitmaps.
 * Source pictures are built by TestBitmaps::Make from a function of the pixel position, and
 * results are read back with TestBitmaps::Words, so whole pictures compare as vectors. Helpers
 * that create a bitmap return a raw pointer; the tests that read such a bitmap put it in a
 * unique_ptr first and stop if it is null. Refusals are checked as well as results, since callers
 * depend on null, false or -1 for input that does not fit.
 */
#include "imaging/Bitmaps.h"

#include "imaging/BitmapFrame.h"
#include "platform/base/Result.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace LuFunctions;
using namespace Osp::Graphics;

namespace {

std::uint32_t pattern(int x, int y)
{
    // Alpha is already all ones, so the carry of x * 5 out of the red byte (99 * 5 = 495 = 0x1EF)
    // disappears in the OR. For y above 36 the product y * 7 passes 255 and mixes into red, which
    // does no harm to a test pattern.
    return 0xFF000000u | std::uint32_t(x * 5) << 16 | std::uint32_t(y * 7) << 8 | (x ^ y);
}

} // namespace

TEST(Bitmaps, WideningThenNarrowingGivesTheWordBack)
{
    // The counter is wider than the 16-bit pixel on purpose: a 16-bit one would wrap from 0xFFFF
    // to 0 and the loop would never end.
    for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
        const auto p = std::uint16_t(w);
        ASSERT_EQ(pack565(red8Of565(p), green8Of565(p), blue8Of565(p)), p) << std::hex << w;
    }
    // Widening fills the low bits with zeros, so full red is 31 * 8 = 248 and full green 63 * 4 =
    // 252, not 255.
    EXPECT_EQ(red8Of565(0xFFFF), 248);
    EXPECT_EQ(green8Of565(0xFFFF), 252);
    EXPECT_EQ(blue8Of565(0xFFFF), 248);
    EXPECT_EQ(pack565(255, 255, 255), 0xFFFF) << "narrowing truncates";
    // 7 and 3 are the largest levels below the first step of a 5-bit and a 6-bit channel; rounding
    // would lift them to 1.
    EXPECT_EQ(pack565(7, 3, 7), 0x0000);

    const std::uint32_t p = pack8888(0x80, 0x10, 0x20, 0x30);
    EXPECT_EQ(p, 0x80102030u);
    // Reading the word through memory ties the byte index constants to the byte order of the
    // machine, which the shifts in the accessors do not depend on.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &p, 4);
    EXPECT_EQ(bytes[BLUE_BYTE], 0x30);
    EXPECT_EQ(bytes[GREEN_BYTE], 0x20);
    EXPECT_EQ(bytes[RED_BYTE], 0x10);
    EXPECT_EQ(bytes[ALPHA_BYTE], 0x80);
    EXPECT_EQ(red8Of8888(p), 0x10);
    EXPECT_EQ(green8Of8888(p), 0x20);
    EXPECT_EQ(blue8Of8888(p), 0x30);
    EXPECT_EQ(alphaOf8888(p), 0x80);
}

TEST(Bitmaps, RectTypeSumsTheSidesStickingOut)
{
    const Dimension picture(100, 80);
    struct Case
    {
        Rectangle r;
        int type;
    };
    // A side counts as out only when the rectangle passes the edge: 99 + 1 = 100 is inside a width
    // of 100, 99 + 2 = 101 is out, and 76 + 5 = 81 is below a height of 80. Each side adds its own
    // bit, so 12 is left with right and 15 is all four.
    const Case cases[] = {
        {{0, 0, 100, 80}, 0},   // touching every edge is inside
        {{-1, 0, 102, 10}, 12}, // out on the left and the right
        {{99, 10, 1, 1}, 0},    // x + width = picture width
        {{99, 10, 2, 1}, RECT_OUT_RIGHT},
        {{10, -1, 5, 5}, RECT_OUT_TOP},
        {{10, 76, 5, 5}, RECT_OUT_BOTTOM},
        {{-5, -5, 200, 200}, 15},
        {{INT_MAX, 0, 10, 1}, RECT_OUT_RIGHT}, // the sum passes the int range
        {invalidRect, RECT_OUT_LEFT | RECT_OUT_TOP},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getRectType(picture, c.r), c.type) << c.r.x << "," << c.r.y;
        bool l, r, t, b;
        // The four flags must tell the same story as the bits of the type, so both helpers are
        // held to one table.
        fillOutStates(picture, c.r, l, r, t, b);
        EXPECT_EQ(l, (c.type & RECT_OUT_LEFT) != 0);
        EXPECT_EQ(r, (c.type & RECT_OUT_RIGHT) != 0);
        EXPECT_EQ(t, (c.type & RECT_OUT_TOP) != 0);
        EXPECT_EQ(b, (c.type & RECT_OUT_BOTTOM) != 0);
    }
}

TEST(Bitmaps, MaxDimensionKeepsTheAspectRatioWithinThePixelCount)
{
    struct Case
    {
        unsigned long maxPixels;
        Dimension shape, expected;
    };
    // For 2457600 pixels at 4:3 the width is sqrt(2457600 * 4 / 3) = 1810.2, cut to 1810, and the
    // height 1357. Cutting rather than rounding keeps the product within the limit: 99 pixels for
    // a square give 9 x 9, as 10 x 10 would be one too many. No pixels, or a side of zero or less,
    // gives -1 for both sides.
    const Case cases[] = {
        {2457600, {4000, 3000}, {1810, 1357}},
        {4915200, {3000, 4000}, {1920, 2560}},
        {100, {10, 10}, {10, 10}},
        {99, {10, 10}, {9, 9}},
        {0, {4000, 3000}, {-1, -1}},
        {100, {0, 5}, {-1, -1}},
        {100, {5, -1}, {-1, -1}},
        {1, {1000, 1}, {31, 0}}, // a side may truncate to 0; callers test for it
    };
    for (const Case& c : cases) {
        const Dimension d = getMaxDimWithAR(c.maxPixels, c.shape);
        EXPECT_EQ(d, c.expected) << c.maxPixels << " for " << c.shape.width << "x" << c.shape.height
                                 << ": " << d.width << "x" << d.height;
        // Refused shapes are skipped here, since -1 * -1 = 1 would say nothing about the limit.
        // The product is taken in 64 bits so that it cannot overflow.
        if (d.width > 0) {
            EXPECT_LE(std::uint64_t(d.width) * d.height, c.maxPixels);
        }
    }
    EXPECT_EQ(maxBmpPixCountHighColour * 4, maxBmpPixCount * 2) << "same bytes in both modes";
}

TEST(Bitmaps, MinMaxHeightKeepsBothSidesWithinTheLimits)
{
    struct Case
    {
        bool highColour;
        Dimension picture;
        int smallest, largest;
    };
    // Sides of 7 and 4001 are refused while 8 and 4000 pass. The smallest height rounds up so that
    // the width stays at 8 or more: 8 * 4000 / 3000 = 10.7 gives 11. The largest comes from the
    // pixel count unless a side reaches 4000 first: 4000 x 8 would allow a height of 99 by pixels
    // alone, but the width holds it at 8.
    const Case cases[] = {
        {false, {3000, 4000}, 11, 2560}, {true, {4000, 3000}, 8, 1357}, {false, {7, 100}, -1, -1},
        {false, {100, 4001}, -1, -1},    {false, {4001, 100}, -1, -1},  {false, {100, 7}, -1, -1},
        {false, {8, 4000}, 4000, 4000}, // portrait: the height cap holds
        {false, {4000, 8}, 8, 8},       // landscape: the width cap lowers the largest height
        {true, {2000, 2000}, 8, 1567},  // square counts as portrait
        {false, {8, 8}, 8, 2217},
    };
    for (const Case& c : cases) {
        int smallest = 0, largest = 0;
        fillMinMaxHeight(c.highColour, c.picture, smallest, largest);
        EXPECT_EQ(smallest, c.smallest) << c.picture.width << "x" << c.picture.height;
        EXPECT_EQ(largest, c.largest) << c.picture.width << "x" << c.picture.height;
    }
}

TEST(Bitmaps, CentringTruncatesTowardZero)
{
    // The old x and y are ignored. (100 - 103) / 2 is -1 in integer division, where a right shift
    // would give -2; (100 - 51) / 2 = 24 and (80 - 21) / 2 = 29.
    const Dimension picture(100, 80);
    Rectangle r(7, 9, 103, 83);
    centreHorizontally(picture, r);
    centreVertically(picture, r);
    EXPECT_EQ(r, Rectangle(-1, -1, 103, 83));
    r = Rectangle(7, 9, 51, 21);
    centreHorizontally(picture, r);
    centreVertically(picture, r);
    EXPECT_EQ(r, Rectangle(24, 29, 51, 21));
}

TEST(Bitmaps, CopyAndBlockKeepFormatAndPixels)
{
    for (auto format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        auto source = TestBitmaps::Make(47, 33, format, [](int x, int y) { return pattern(x, y); });
        std::unique_ptr<Bitmap> copy(getCopy(*source));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetPixelColorFormat(), format);
        EXPECT_EQ(TestBitmaps::Words(*copy), TestBitmaps::Words(*source));
        // Column 46 and row 32 are the last of a 47 x 33 picture, so the block holds the final
        // word. Two columns from there would end at 48, and the request is refused instead of
        // being cut to fit.
        std::unique_ptr<Bitmap> block(getBlock(*source, Rectangle(46, 32, 1, 1)));
        ASSERT_TRUE(block);
        EXPECT_EQ(TestBitmaps::Words(*block).front(), TestBitmaps::Words(*source).back());
        EXPECT_EQ(getBlock(*source, Rectangle(46, 32, 2, 1)), nullptr);
        EXPECT_EQ(getBlock(*source, invalidRect), nullptr);
    }
    // A bitmap that was never constructed has nothing to copy, and the answer is null.
    Bitmap empty;
    EXPECT_EQ(getCopy(empty), nullptr);
}

TEST(Bitmaps, PlacingFailsWhenTheSourceDoesNotFit)
{
    auto dest =
        TestBitmaps::Make(100, 100, BITMAP_PIXEL_FORMAT_ARGB8888, [](int, int) { return 7; });
    auto same = TestBitmaps::Make(100, 100, BITMAP_PIXEL_FORMAT_ARGB8888, pattern);
    EXPECT_TRUE(bmpToBmpCenter(*dest, *same));
    EXPECT_EQ(TestBitmaps::Words(*dest), TestBitmaps::Words(*same)) << "copied at (0, 0)";

    auto wider = TestBitmaps::Make(101, 10, BITMAP_PIXEL_FORMAT_ARGB8888, pattern);
    // Taken before the refused calls, so that even a partial write by one of them would show.
    const auto before = TestBitmaps::Words(*dest);
    EXPECT_FALSE(bmpToBmpCenter(*dest, *wider));
    EXPECT_FALSE(bmpToBmp(*dest, *same, Point(1, 0)));
    EXPECT_FALSE(bmpToBmp(*dest, *same, Point(0, 1)));
    EXPECT_FALSE(bmpToBmp(*dest, *same, Point(INT_MAX, 0))) << "no wrap-around";
    EXPECT_EQ(TestBitmaps::Words(*dest), before) << "a failed placement writes nothing";

    // 47 × 33 centred into 50 × 40 lands at (1, 3), converted to RGB565 by truncation.
    auto small = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888,
                                   [](int, int) { return 0xFF0F0F0Fu; });
    auto target = TestBitmaps::Make(50, 40, BITMAP_PIXEL_FORMAT_RGB565, [](int, int) { return 0; });
    EXPECT_TRUE(bmpToBmpCenter(*target, *small));
    const auto px = TestBitmaps::Words(*target);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            // The source covers columns 1 to 47 and rows 3 to 35. Level 0x0F becomes 15 >> 3 = 1
            // in red and blue and 15 >> 2 = 3 in green; the border must keep its zeros.
            const bool inside = x >= 1 && x < 48 && y >= 3 && y < 36;
            ASSERT_EQ(px[y * 50 + x], inside ? pack565(0x0F, 0x0F, 0x0F) : 0u) << x << "," << y;
        }
}

TEST(Bitmaps, CreateScaledStretchesTheWholeSourceIntoArgb)
{
    auto flat =
        TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_RGB565, [](int, int) { return 0xFFFF; });
    // The sizes shrink both sides, stretch one while shrinking the other, and squeeze everything
    // into one pixel.
    for (const Dimension& size : {Dimension(20, 13), Dimension(95, 7), Dimension(1, 1)}) {
        std::unique_ptr<Bitmap> scaled(createScaled(size, *flat));
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->GetWidth(), size.width);
        EXPECT_EQ(scaled->GetHeight(), size.height);
        EXPECT_EQ(scaled->GetPixelColorFormat(), BITMAP_PIXEL_FORMAT_ARGB8888);
        // White must come out as 255 in every channel, so this conversion fills the range, unlike
        // red8Of565, which stops at 248.
        EXPECT_EQ(TestBitmaps::Words(*scaled),
                  std::vector<std::uint32_t>(std::size_t(size.width) * size.height, 0xFFFFFFFFu));
    }
    // Halving 2 × 2 blocks gives one pixel per block: the whole source is shown.
    const std::uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    auto blocks = TestBitmaps::Make(4, 4, BITMAP_PIXEL_FORMAT_ARGB8888,
                                    [&](int x, int y) { return colours[(y / 2) * 2 + x / 2]; });
    std::unique_ptr<Bitmap> half(createScaled(Dimension(2, 2), *blocks));
    ASSERT_TRUE(half);
    EXPECT_EQ(TestBitmaps::Words(*half), std::vector<std::uint32_t>(colours, colours + 4));

    EXPECT_EQ(createScaled(Dimension(0, 5), *flat), nullptr);
    {
        // The result would need 20 * 13 * 4 = 1040 bytes, just over the limit. The block ends the
        // life of the limit object before the test goes on.
        const TestBitmaps::ByteLimit limit(1000);
        EXPECT_EQ(createScaled(Dimension(20, 13), *flat), nullptr);
        EXPECT_EQ(Osp::Base::GetLastResult(), Osp::Base::E_OUT_OF_MEMORY);
    }
}

// The filter worker and the thumbnail loader scale pictures at the same time as the main
// thread draws.
TEST(Bitmaps, CreateScaledRunsOnSeveralThreadsAtOnce)
{
    auto source = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_RGB565, [](int x, int y) {
        return std::uint32_t((x & 31) << 11 | (y & 63) << 5 | ((x * y) & 31));
    });
    std::unique_ptr<Bitmap> reference(createScaled(Dimension(29, 41), *source));
    ASSERT_TRUE(reference);
    const auto expected = TestBitmaps::Words(*reference);
    // Each thread writes only its own slot, and the source is shared for reading; the slots are
    // read after the joins.
    std::unique_ptr<Bitmap> results[4];
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&] { r.reset(createScaled(Dimension(29, 41), *source)); });
    for (auto& t : threads) t.join();
    for (auto& r : results) {
        ASSERT_TRUE(r);
        EXPECT_EQ(TestBitmaps::Words(*r), expected);
    }
}

TEST(Bitmaps, PairFrameRefusesDifferentSizesWithoutLocking)
{
    auto a = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888, pattern);
    auto b = TestBitmaps::Make(47, 34, BITMAP_PIXEL_FORMAT_ARGB8888, pattern);
    int calls = 0;
    // Generic in the pixel type, so it can stand in for either routine; it returns true, so a
    // false result comes from the frame itself.
    const auto count = [&](const Dimension&, const auto*, auto*) { return ++calls, true; };
    EXPECT_FALSE(runOnBitmapPair(*a, *b, count, count));
    EXPECT_EQ(calls, 0);
    BufferInfo info;
    EXPECT_EQ(a->Lock(info), 0u) << "left unlocked";
    a->Unlock();
    EXPECT_EQ(b->Lock(info), 0u) << "left unlocked";
    b->Unlock();
    // One bitmap as both sides is locked once and given as both buffers.
    const auto same = [&](const Dimension& d, const std::uint32_t* s, std::uint32_t* t) {
        return d == Dimension(47, 33) && static_cast<const void*>(s) == t;
    };
    // The ARGB pair must go to the second routine. The counter, still 0 at the end, shows that the
    // first one did not run.
    EXPECT_TRUE(runOnBitmapPair(*a, *a, count, same));
    EXPECT_EQ(a->Lock(info), 0u);
    a->Unlock();
    // Mixed formats run neither routine.
    auto c = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_RGB565, pattern);
    EXPECT_FALSE(runOnBitmapPair(*a, *c, count, count));
    EXPECT_EQ(calls, 0);
}
