// The bitmaps family: the pixel model every pixel routine shares (channel widening and
// narrowing, byte positions), the picture size limits, and helpers that copy, cut out, place
// and scale whole bitmaps and test rectangles against a picture.
//
// Every bitmap returned by pointer is a new heap object owned by the caller; null is failure.
// Failures leave the inputs unchanged. Safe to call from any thread on bitmaps that no other
// thread uses at the same time.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace LuFunctions {

// Size limits of the whole program.
inline constexpr std::uint32_t maxBmpPixCount = 4915200; // pixels of an RGB565 picture
// Pixels of an ARGB8888 (high-colour) picture: the same 9,830,400 bytes as the RGB565 limit.
inline constexpr std::uint32_t maxBmpPixCountHighColour = maxBmpPixCount / 2;
inline constexpr std::int32_t minBmpDimLength = 8;
inline constexpr std::int32_t maxBmpDimLength = 4000;
inline constexpr std::int64_t maxBmpByteCount = 3145728; // largest picture file accepted

// The absence of a rectangle; compared by value.
inline const Osp::Graphics::Rectangle invalidRect(-1, -1, -1, -1);

// How a rectangle sticks out of a picture; getRectType sums them.
enum RectOutFlag : int
{
    RECT_OUT_BOTTOM = 1,
    RECT_OUT_TOP = 2,
    RECT_OUT_RIGHT = 4,
    RECT_OUT_LEFT = 8,
};

// RGB565 words: red in bits 15..11, green 10..5, blue 4..0. A channel meets 8-bit quantities
// widened by a plain left shift (no copy of the high bits), so a widened channel is at most
// 248 (red, blue) or 252 (green) and never 255; narrowing truncates, so widening then
// narrowing gives the same word back.
inline constexpr std::uint8_t red8Of565(std::uint16_t p)
{
    return std::uint8_t((p >> 11) << 3);
}
inline constexpr std::uint8_t green8Of565(std::uint16_t p)
{
    return std::uint8_t(((p >> 5) & 0x3F) << 2);
}
inline constexpr std::uint8_t blue8Of565(std::uint16_t p)
{
    return std::uint8_t((p & 0x1F) << 3);
}
inline constexpr std::uint16_t pack565(std::uint8_t red8, std::uint8_t green8, std::uint8_t blue8)
{
    return std::uint16_t((red8 >> 3) << 11 | (green8 >> 2) << 5 | blue8 >> 3);
}

// ARGB8888 words 0xAARRGGBB are stored little-endian: routines that walk bytes find the
// channels at these offsets within each 4-byte pixel.
inline constexpr int BLUE_BYTE = 0;
inline constexpr int GREEN_BYTE = 1;
inline constexpr int RED_BYTE = 2;
inline constexpr int ALPHA_BYTE = 3;
// The byte of each colour, in the red, green, blue order of the tables.
inline constexpr int CHANNEL_BYTE[3] = {RED_BYTE, GREEN_BYTE, BLUE_BYTE};

inline constexpr std::uint8_t red8Of8888(std::uint32_t p)
{
    return std::uint8_t(p >> 16);
}
inline constexpr std::uint8_t green8Of8888(std::uint32_t p)
{
    return std::uint8_t(p >> 8);
}
inline constexpr std::uint8_t blue8Of8888(std::uint32_t p)
{
    return std::uint8_t(p);
}
inline constexpr std::uint8_t alphaOf8888(std::uint32_t p)
{
    return std::uint8_t(p >> 24);
}
inline constexpr std::uint32_t pack8888(std::uint8_t alpha, std::uint8_t red8, std::uint8_t green8,
                                        std::uint8_t blue8)
{
    return std::uint32_t(alpha) << 24 | std::uint32_t(red8) << 16 | std::uint32_t(green8) << 8 |
           blue8;
}

// A copy of the whole source in its format; null when it cannot be allocated.
Osp::Graphics::Bitmap* getCopy(const Osp::Graphics::Bitmap& source);

// A copy of `area` of the source in its format; null when the area is empty, not wholly inside
// the source, or cannot be allocated.
Osp::Graphics::Bitmap* getBlock(const Osp::Graphics::Bitmap& source,
                                const Osp::Graphics::Rectangle& area);

// Copies the whole source into the destination with its top-left corner at `at`, converting
// the format. False when source width + at.x or source height + at.y exceeds the destination;
// negative positions are clipped.
bool bmpToBmp(Osp::Graphics::Bitmap& destination, const Osp::Graphics::Bitmap& source,
              const Osp::Graphics::Point& at);

// bmpToBmp at ((dw − sw) / 2, (dh − sh) / 2), truncating; a larger source fails.
bool bmpToBmpCenter(Osp::Graphics::Bitmap& destination, const Osp::Graphics::Bitmap& source);

// A new ARGB8888 bitmap of exactly `size` showing the whole source stretched to it (area
// average when shrinking, bilinear when enlarging); null for an empty size or when memory
// cannot be had.
Osp::Graphics::Bitmap* createScaled(const Osp::Graphics::Dimension& size,
                                    const Osp::Graphics::Bitmap& source);

// The largest size of the shape's aspect ratio holding at most `maxPixels` pixels, both sides
// truncated; (−1, −1) when maxPixels is 0 or a side of the shape is not positive.
Osp::Graphics::Dimension getMaxDimWithAR(unsigned long maxPixels,
                                         const Osp::Graphics::Dimension& shape);

// The heights a picture may be scaled to with its aspect ratio kept, its narrower side not
// below minBmpDimLength and its wider side not above maxBmpDimLength, within the pixel limit of
// the colour mode; both −1 when the picture itself is outside the limits.
void fillMinMaxHeight(bool highColour, const Osp::Graphics::Dimension& picture, int& smallest,
                      int& largest);

// Which sides of the picture the rectangle sticks out of; touching an edge is inside.
void fillOutStates(const Osp::Graphics::Dimension& picture, const Osp::Graphics::Rectangle& r,
                   bool& outLeft, bool& outRight, bool& outTop, bool& outBottom);

// The sum of the RECT_OUT_* flags of fillOutStates; 0 when the rectangle lies inside.
int getRectType(const Osp::Graphics::Dimension& picture, const Osp::Graphics::Rectangle& r);

// r.x = (picture width − r.width) / 2, truncating toward zero: negative for a wider rectangle.
void centreHorizontally(const Osp::Graphics::Dimension& picture, Osp::Graphics::Rectangle& r);

// r.y = (picture height − r.height) / 2, truncating toward zero.
void centreVertically(const Osp::Graphics::Dimension& picture, Osp::Graphics::Rectangle& r);

} // namespace LuFunctions
