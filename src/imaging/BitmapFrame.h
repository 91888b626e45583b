// The frame of every two-bitmap pixel operation: both bitmaps of one size, locked (once when
// they are the same object), the RGB565 or ARGB8888 routine chosen by the source's bits per
// pixel, unlocked in reverse order.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>

namespace LuFunctions {

// `rgb565(size, src, dst)` and `argb8888(size, src, dst)` return bool (true: done). Fails
// without locking anything when the sizes differ, and when a lock fails or the bits per
// pixel are neither 16 nor 32; the routine's own failure is the frame's failure.
template <typename Rgb565, typename Argb8888>
bool runOnBitmapPair(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination,
                     Rgb565 rgb565, Argb8888 argb8888)
{
    using namespace Osp::Graphics;
    if (source.GetWidth() != destination.GetWidth() ||
        source.GetHeight() != destination.GetHeight())
        return false;
    BufferInfo src;
    if (source.Lock(src, -1) != 0) return false;
    const bool same = source.Equals(destination);
    BufferInfo dst = src;
    if (!same && destination.Lock(dst, -1) != 0) {
        source.Unlock();
        return false;
    }
    const Dimension size(source.GetWidth(), source.GetHeight());
    bool ok = false;
    if (src.bitsPerPixel == 16 && dst.bitsPerPixel == 16)
        ok = rgb565(size, static_cast<const std::uint16_t*>(src.pPixels),
                    static_cast<std::uint16_t*>(dst.pPixels));
    else if (src.bitsPerPixel == 32 && dst.bitsPerPixel == 32)
        ok = argb8888(size, static_cast<const std::uint32_t*>(src.pPixels),
                      static_cast<std::uint32_t*>(dst.pPixels));
    if (!same) destination.Unlock();
    source.Unlock();
    return ok;
}

} // namespace LuFunctions
