/*
 * Checks the value types that drawing code passes around: equality of points, sizes, rectangles
 * and colours, the overlap and containment rules of Rectangle, and the packing of Color.
 * Rectangles are half open, so the far edge x + width is already outside, and one with no positive
 * size contains and meets nothing. The tests only build values and compare results.
 */
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Osp::Graphics;

TEST(Geometry, RecordsCompareByValueAndType)
{
    EXPECT_EQ(Rectangle(1, 2, 3, 4), Rectangle(Point(1, 2), Dimension(3, 4)));
    EXPECT_NE(Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 5));
    EXPECT_TRUE(Rectangle(1, 2, 3, 4).Equals(Rectangle(1, 2, 3, 4)));
    EXPECT_TRUE(Point(5, 6).Equals(Point(5, 6)));
    EXPECT_TRUE(Dimension(5, 6).Equals(Dimension(5, 6)));
    // Same numbers in another record are not equal.
    EXPECT_FALSE(Point(5, 6).Equals(Dimension(5, 6)));
    EXPECT_FALSE(Color(0xFF102030u).Equals(Point(1, 2)));
    // Without an alpha argument a colour is opaque, so the top byte is 0xFF.
    EXPECT_TRUE(Color(0x10, 0x20, 0x30).Equals(Color(0xFF102030u)));
}

TEST(Geometry, IsIntersectedNeedsASharedPixel)
{
    const Rectangle r(10, 10, 20, 20); // pixels 10..29
    struct Case
    {
        Rectangle other;
        bool expected;
    };
    // r ends at pixel 29, so a rectangle starting at 30 only touches it.
    const Case cases[] = {
        {{29, 29, 5, 5}, true},                 // shares the corner pixel
        {{30, 10, 5, 5}, false},                // touches the right edge
        {{10, 30, 5, 5}, false},                // touches the bottom edge
        {{0, 0, 10, 10}, false},                // touches the top-left corner
        {{0, 0, 11, 11}, true},                 // overlaps it by one pixel
        {{15, 15, 1, 1}, true},                 // inside
        {{0, 0, 100, 100}, true},               // around
        {{15, 15, 0, 5}, false},                // empty
        {{15, 15, -5, 5}, false},               // negative size
        {{INT_MAX - 1, 10, INT_MAX, 5}, false}, // far edge beyond the int range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.IsIntersected(c.other), c.expected) << c.other.x << "," << c.other.y;
        // Overlap must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.IsIntersected(r), c.expected) << "swapped";
    }
    EXPECT_FALSE(Rectangle(0, 0, 0, 0).IsIntersected(Rectangle(0, 0, 0, 0)));
}

TEST(Geometry, ContainsHalfOpen)
{
    // Covers x -3..1 and y 4..9: -3 + 5 = 2 and 4 + 6 = 10 are the first values outside.
    const Rectangle r(-3, 4, 5, 6);
    EXPECT_TRUE(r.Contains(Point(-3, 4)));
    EXPECT_TRUE(r.Contains(Point(1, 9)));
    EXPECT_FALSE(r.Contains(Point(2, 9)));
    EXPECT_FALSE(r.Contains(Point(1, 10)));
    EXPECT_FALSE(Rectangle(0, 0, 0, 0).Contains(Point(0, 0)));
}

TEST(Color, NamedColoursAndChannels)
{
    EXPECT_EQ(Color::COLOR_MAGENTA.GetRGB32(), 0xFFFF00FFu);
    EXPECT_EQ(Color::COLOR_RED.GetRGB32(), 0xFFFF0000u);
    EXPECT_EQ(Color::COLOR_GREEN.GetRGB32(), 0xFF00FF00u);
    EXPECT_EQ(Color::COLOR_BLUE.GetRGB32(), 0xFF0000FFu);
    EXPECT_EQ(Color::COLOR_WHITE.GetRGB32(), 0xFFFFFFFFu);
    EXPECT_EQ(Color::COLOR_BLACK.GetRGB32(), 0xFF000000u);
    const Color c(40, 0, 10, 204);
    EXPECT_EQ(c.GetRed(), 40);
    EXPECT_EQ(c.GetGreen(), 0);
    EXPECT_EQ(c.GetBlue(), 10);
    EXPECT_EQ(c.GetAlpha(), 204);
    // Packed as alpha, red, green, blue from the top byte: 204 is 0xCC, 40 is 0x28 and 10 is 0x0A.
    EXPECT_EQ(c.GetRGB32(), 0xCC28000Au);
}
