#include "platform/media/DecodedBitmap.h"

#include "platform/media/PixelOps.h"

#include <cstring>
#include <new>

namespace Osp::Media {

bool WithinByteLimit(int width, int height, int bytesPerPixel)
{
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
    Base::result r = bitmap->Construct(size, format);
    if (Base::IsFailed(r)) {
        delete bitmap;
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
    if (mLocked) mBitmap.Unlock();
}

Graphics::Bitmap* BitmapFromPixels(const PixelView& decoded, const Graphics::Dimension& fit,
                                   int orientation, Graphics::BitmapPixelFormat format)
{
    PixelBuffer averaged;
    PixelView pixels = decoded;
    if (fit.width != decoded.width || fit.height != decoded.height) {
        if (!AreaAverage(decoded, averaged, fit)) {
            Base::SetLastResult(Base::E_OUT_OF_MEMORY);
            return nullptr;
        }
        pixels = averaged.View();
    }
    const bool argb = format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    Graphics::Dimension stored(pixels.width, pixels.height);
    Graphics::Bitmap* bitmap = NewBitmap(argb ? UprightSize(stored, orientation) : stored, format);
    if (!bitmap) return nullptr;
    {
        LockedPixels locked(*bitmap);
        if (!locked.IsLocked()) {
            delete bitmap;
            Base::SetLastResult(Base::E_INVALID_STATE);
            return nullptr;
        }
        std::size_t count = std::size_t(pixels.width) * std::size_t(pixels.height);
        void* target = locked.Info().pPixels;
        if (argb)
            OrientInto(pixels, orientation, static_cast<std::uint32_t*>(target));
        else
            NarrowToRgb565(pixels.pixels, static_cast<std::uint16_t*>(target), count);
    }
    Base::SetLastResult(Base::E_SUCCESS);
    return bitmap;
}

} // namespace Osp::Media
