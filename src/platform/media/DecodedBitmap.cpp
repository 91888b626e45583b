/*
 * Provides new bitmaps, scoped pixel locks and the route from a fully decoded picture to a
 * finished bitmap. BitmapFromPixels sends the picture through a BitmapTarget as a single band from
 * row 0.
 */
#include "platform/media/DecodedBitmap.h"

#include "platform/graphics/PixelBuffer.h"
#include "platform/media/BitmapTarget.h"

#include <new>

namespace Osp::Media {

bool WithinByteLimit(int width, int height, int bytesPerPixel)
{
    // Widened before multiplying: 40000 × 40000 × 4 is 6.4 billion, beyond 32 bits.
    std::int64_t bytes = std::int64_t(width) * std::int64_t(height) * bytesPerPixel;
    if (bytes <= Graphics::Bitmap::GetByteLimit()) return true;
    Base::SetLastResult(Base::E_OUT_OF_MEMORY);
    return false;
}

Graphics::Bitmap* NewBitmap(const Graphics::Dimension& size, Graphics::BitmapPixelFormat format)
{
    auto* bitmap = new (std::nothrow) Graphics::Bitmap;
    if (!bitmap) {
        Base::SetLastResult(Base::E_OUT_OF_MEMORY);
        return nullptr;
    }
    Base::result r;
    {
        // The inner scope limits this object to the Construct call.
        Graphics::UnfilledAllocations unfilled;
        r = bitmap->Construct(size, format);
    }
    if (Base::IsFailed(r)) {
        delete bitmap;
        // Set after the delete, so nothing the destructor does can replace the reason.
        Base::SetLastResult(r);
        return nullptr;
    }
    return bitmap;
}

LockedPixels::LockedPixels(Graphics::Bitmap& bitmap) : mBitmap(bitmap)
{
    mLocked = !Base::IsFailed(bitmap.Lock(mInfo));
}

LockedPixels::~LockedPixels()
{
    // A refused lock is not undone; callers learn of it from IsLocked.
    if (mLocked) mBitmap.Unlock();
}

Graphics::Bitmap* BitmapFromPixels(const PixelView& decoded, const Graphics::Dimension& fit,
                                   int orientation, Graphics::BitmapPixelFormat format)
{
    BitmapTarget target;
    if (!target.Construct({decoded.width, decoded.height}, fit, orientation, format))
        return nullptr;
    target.Input().PutRows(0, decoded);
    return target.Release();
}

} // namespace Osp::Media
