// Layer-internal: what a Bitmap holds, for the canvas that draws it.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelBuffer.h"

#include <atomic>

namespace Osp::Graphics {

struct Bitmap::Impl
{
    PixelBuffer pixels;
    BitmapPixelFormat format = BITMAP_PIXEL_FORMAT_ARGB8888;
    // Holders of the pixels: several may read at once (the worker and the main thread both
    // read the loaded picture), so a lock is a count, not an owner.
    std::atomic<int> locks{0};
};

} // namespace Osp::Graphics
