// The last steps every decoder shares: the byte-limit check before a buffer is allocated, and
// turning decoded BGRA pixels into the bitmap the caller asked for.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/media/PixelRows.h"

namespace Osp::Media {

// True when a width × height buffer of `bytesPerPixel` is within the bitmap byte limit;
// otherwise false with E_OUT_OF_MEMORY as the last result.
bool WithinByteLimit(int width, int height, int bytesPerPixel);

// A new bitmap whose pixels are left as the allocator gives them, for a decoder that writes
// every one; null with the last result set.
Graphics::Bitmap* NewBitmap(const Graphics::Dimension& size, Graphics::BitmapPixelFormat format);

// The bitmap's pixels, locked for the lifetime of this object.
class LockedPixels
{
public:
    explicit LockedPixels(Graphics::Bitmap& bitmap);
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;
    ~LockedPixels();

    bool IsLocked() const { return mLocked; }
    const Graphics::BufferInfo& Info() const { return mInfo; }

private:
    Graphics::Bitmap& mBitmap;
    Graphics::BufferInfo mInfo;
    bool mLocked = false;
};

// The finished picture from decoded pixels: area-averaged down to `fit` (a size in the
// stored orientation, at most the decoded one), then turned upright by `orientation` for
// ARGB8888 or narrowed for RGB565 (which stays as stored). Null with the last result set.
Graphics::Bitmap* BitmapFromPixels(const PixelView& decoded, const Graphics::Dimension& fit,
                                   int orientation, Graphics::BitmapPixelFormat format);

} // namespace Osp::Media
