/*
 * Decoded rows enter through Input() and end in the locked pixels of a new bitmap, passing through
 * the resampler first when the fit differs from the decoded size. The resampler gets this object
 * as its sink, so both routes end in the same PutRows. Construct has to succeed before Input is
 * used, and Release comes last, since it unlocks the bitmap and gives it away.
 */
#include "platform/media/BitmapTarget.h"

#include "platform/media/DecodedBitmap.h"
#include "platform/media/PixelOps.h"

#include <cassert>

namespace Osp::Media {

// An unfinished bitmap is deleted with its lock: unlocking would set the last result, which
// by then tells why the decode failed.
BitmapTarget::~BitmapTarget() = default;

bool BitmapTarget::Construct(const Graphics::Dimension& decoded, const Graphics::Dimension& fit,
                             int orientation, Graphics::BitmapPixelFormat format)
{
    assert(!mBitmap);
    const bool argb = format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    mOrientation = argb ? orientation : 1;
    mFitHeight = fit.height;
    mAveraging = fit != decoded;
    if (mAveraging) {
        const Graphics::ResampleMapping m{Graphics::Rectangle(0, 0, decoded.width, decoded.height),
                                          fit, Graphics::Rectangle(0, 0, fit.width, fit.height)};
        const Base::result r = mResampler.Construct(decoded.width, {}, m, *this);
        if (Base::IsFailed(r)) {
            Base::SetLastResult(r);
            return false;
        }
    }
    mBitmap.reset(NewBitmap(argb ? UprightSize(fit, orientation) : fit, format));
    if (!mBitmap) return false;
    // A new bitmap has no other holder, so the lock cannot be refused.
    mLocked = !Base::IsFailed(mBitmap->Lock(mPixels));
    assert(mLocked);
    return true;
}

RowSink& BitmapTarget::Input()
{
    if (mAveraging) return mResampler;
    return *this;
}

Graphics::Bitmap* BitmapTarget::Release()
{
    assert(mLocked);
    mBitmap->Unlock();
    mLocked = false;
    // Set after Unlock, which writes the last result itself.
    Base::SetLastResult(Base::E_SUCCESS);
    return mBitmap.release();
}

void BitmapTarget::PutRows(int first, const PixelView& band)
{
    // A turned band need not land on the rows it came from, so OrientBand gets the start of the
    // bitmap and the full stored height.
    if (mPixels.bitsPerPixel == 32) {
        OrientBand(band, first, mFitHeight, mOrientation,
                   static_cast<std::uint32_t*>(mPixels.pPixels));
        return;
    }
    // Only the band's first row is found through the pitch; the others follow as one run of
    // pixels.
    auto* rows = static_cast<std::uint8_t*>(mPixels.pPixels) + std::size_t(first) * mPixels.pitch;
    NarrowToRgb565(band.pixels, reinterpret_cast<std::uint16_t*>(rows),
                   std::size_t(band.width) * std::size_t(band.height));
}

} // namespace Osp::Media
