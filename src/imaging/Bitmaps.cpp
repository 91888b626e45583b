/*
 * Copies, cuts out and places bitmaps, and works out how large a picture may become and how a
 * rectangle lies against it. getCopy and bmpToBmpCenter only work out a rectangle or a position
 * and hand over to getBlock and bmpToBmp. In the same way fillMinMaxHeight builds on
 * getMaxDimWithAR, and getRectType on fillOutStates. Nothing is remembered between calls.
 */
#include "imaging/Bitmaps.h"

#include <cmath>
#include <memory>
#include <new>

using namespace Osp::Graphics;

namespace LuFunctions {

Bitmap* getCopy(const Bitmap& source)
{
    return getBlock(source, Rectangle(0, 0, source.GetWidth(), source.GetHeight()));
}

Bitmap* getBlock(const Bitmap& source, const Rectangle& area)
{
    // The non-throwing new turns a failed allocation into null, and the unique_ptr frees the
    // bitmap when Construct fails.
    std::unique_ptr<Bitmap> block(new (std::nothrow) Bitmap);
    if (!block || block->Construct(source, area) != 0) return nullptr;
    return block.release();
}

bool bmpToBmp(Bitmap& destination, const Bitmap& source, const Point& at)
{
    // Sums in 64 bits: a position near the int range must fail, not wrap.
    if (std::int64_t(source.GetWidth()) + at.x > destination.GetWidth() ||
        std::int64_t(source.GetHeight()) + at.y > destination.GetHeight())
        return false;
    return destination.Merge(at, source, Rectangle(0, 0, source.GetWidth(), source.GetHeight())) ==
           0;
}

bool bmpToBmpCenter(Bitmap& destination, const Bitmap& source)
{
    // A source one pixel too wide gives -1 / 2 = 0 here and is then refused by the size test in
    // bmpToBmp.
    const Point at((destination.GetWidth() - source.GetWidth()) / 2,
                   (destination.GetHeight() - source.GetHeight()) / 2);
    return bmpToBmp(destination, source, at);
}

Dimension getMaxDimWithAR(unsigned long maxPixels, const Dimension& shape)
{
    Dimension result(-1, -1);
    if (maxPixels == 0 || shape.width <= 0 || shape.height <= 0) return result;
    // With width = h * W / H, the area h * h * W / H equals maxPixels. For 4915200 pixels and a
    // 400x300 shape, h is 1920 and the width 2560. Truncating both sides keeps the product within
    // the limit.
    const double h = std::sqrt(double(maxPixels) * shape.height / shape.width);
    result.width = int(h * shape.width / shape.height);
    result.height = int(h);
    return result;
}

void fillMinMaxHeight(bool highColour, const Dimension& picture, int& smallest, int& largest)
{
    smallest = largest = -1;
    const unsigned long limit = highColour ? maxBmpPixCountHighColour : maxBmpPixCount;
    if (picture.width < minBmpDimLength || picture.height < minBmpDimLength ||
        picture.width > maxBmpDimLength || picture.height > maxBmpDimLength)
        return;
    const Dimension m = getMaxDimWithAR(limit, picture);
    if (m.width < minBmpDimLength || m.height < minBmpDimLength) return;
    largest = m.height;
    if (picture.height < picture.width) {
        // Landscape: the height is the narrower side; the width may cap the largest height.
        smallest = minBmpDimLength;
        // A 1600x200 picture in RGB565 could be 783 high by pixel count, but its width would then
        // be 6270, so the height drops to 200 * 4000 / 1600 = 500.
        if (m.width > maxBmpDimLength)
            largest = int(double(picture.height) * maxBmpDimLength / picture.width);
    } else {
        // Portrait or square: the width is the narrower side, rounded to the nearest height.
        smallest = int(double(picture.height) * minBmpDimLength / picture.width + 0.5);
        // Here the height is the longer side, so it is capped directly. A 300x400 picture in
        // RGB565 gets 11 to 2560 and needs no cap.
        if (largest > maxBmpDimLength) largest = maxBmpDimLength;
    }
}

void fillOutStates(const Dimension& picture, const Rectangle& r, bool& outLeft, bool& outRight,
                   bool& outTop, bool& outBottom)
{
    outLeft = r.x < 0;
    outRight = std::int64_t(r.x) + r.width > picture.width;
    outTop = r.y < 0;
    outBottom = std::int64_t(r.y) + r.height > picture.height;
}

int getRectType(const Dimension& picture, const Rectangle& r)
{
    bool left, right, top, bottom;
    fillOutStates(picture, r, left, right, top, bottom);
    // The flags are distinct powers of two, so each combination has its own sum: a rectangle too
    // wide on both sides gives 8 + 4 = 12.
    return (left ? RECT_OUT_LEFT : 0) + (right ? RECT_OUT_RIGHT : 0) + (top ? RECT_OUT_TOP : 0) +
           (bottom ? RECT_OUT_BOTTOM : 0);
}

void centreHorizontally(const Dimension& picture, Rectangle& r)
{
    r.x = (picture.width - r.width) / 2;
}

void centreVertically(const Dimension& picture, Rectangle& r)
{
    r.y = (picture.height - r.height) / 2;
}

} // namespace LuFunctions
