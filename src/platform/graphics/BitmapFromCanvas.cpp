// A bitmap made from what a canvas shows: in a file of its own, so that a program without a
// screen links no canvas.
#include "platform/graphics/Bitmap.h"

#include "platform/base/Result.h"
#include "platform/graphics/BitmapImpl.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasBackend.h"
#include "platform/graphics/CanvasReadback.h"

namespace Osp::Graphics {

namespace {

bool isInside(const Rectangle& area, int width, int height)
{
    return area.x >= 0 && area.y >= 0 && area.x <= width - area.width &&
           area.y <= height - area.height;
}

} // namespace

// Reads the canvas into a local buffer and moves it into the bitmap only when both allocation and
// reading succeed, so a failure leaves the bitmap empty and open to another Construct.
Base::result Bitmap::Construct(const Canvas& canvas, const Rectangle& area)
{
    if (!mImpl->pixels.IsEmpty()) return Base::Report(Base::E_INVALID_STATE);
    if (area.width <= 0 || area.height <= 0) return Base::Report(Base::E_INVALID_ARG);
    const Rectangle b = canvas.GetBounds();
    // The check works relative to the canvas's origin: with bounds at x = 10, 100 wide, an area at
    // x = 15, 20 wide, is tested as 5 <= 80.
    if (!isInside(Rectangle(area.x - b.x, area.y - b.y, area.width, area.height), b.width,
                  b.height))
        return Base::Report(Base::E_OUT_OF_RANGE);
    PixelBuffer pixels;
    Base::result r = pixels.Allocate(area.width, area.height, 4, PixelBuffer::Fill::None);
    if (r == Base::E_SUCCESS)
        r = ReadLogicalPixels(canvas.GetBackend(), area,
                              reinterpret_cast<std::uint32_t*>(pixels.Data()));
    if (r != Base::E_SUCCESS) return Base::Report(r);
    mImpl->pixels = std::move(pixels);
    mImpl->format = BITMAP_PIXEL_FORMAT_ARGB8888;
    return Base::Report(Base::E_SUCCESS);
}

} // namespace Osp::Graphics
