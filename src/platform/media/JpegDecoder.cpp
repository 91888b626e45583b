#include "platform/media/JpegDecoder.h"

#include "platform/media/BitmapTarget.h"
#include "platform/media/DecodeWarning.h"
#include "platform/media/DecodedBitmap.h"
#include "platform/media/ExifBlock.h"
#include "platform/media/Image.h"
#include "platform/media/PixelOps.h"

#include <memory>

namespace Osp::Media {

namespace {

// The DCT scales (in eighths) that libjpeg-turbo runs with SIMD: the others (3/8, 5/8, 6/8,
// 7/8) take plain C transforms of odd sizes and cost more than the full-size decode.
constexpr int kDctScales[] = {1, 2, 4, 8};

int SmallestEighths(const Graphics::Dimension& picture, const Graphics::Dimension& fit)
{
    for (int eighths : kDctScales)
        if (JpegSession::ScaledSide(picture.width, eighths) >= fit.width &&
            JpegSession::ScaledSide(picture.height, eighths) >= fit.height)
            return eighths;
    return 8;
}

Graphics::Bitmap* Fail(Base::result r)
{
    Base::SetLastResult(r);
    return nullptr;
}

} // namespace

Graphics::Bitmap* DecodeJpeg(const JpegInput& input, const JpegRequest& request)
{
    SetLastDecodeWarning(std::string());
    const DecodeLimits& limits = DecodeLimits::Current();
    JpegSession session(limits);
    if (!session.Open(input)) return Fail(session.Failure());
    const Graphics::Dimension stored(session.Width(), session.Height());
    if (std::int64_t(stored.width) * stored.height > limits.maxPixels)
        return Fail(Base::E_OUT_OF_MEMORY);

    const bool argb = request.format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    const int orientation = argb && request.upright
                                ? ReadExif(session.Exif(), session.ExifSize(), false).orientation
                                : 1;
    Graphics::Dimension fit = stored;
    if (request.box.width > 0) {
        // The box is given for the picture as it comes out; compare it in stored orientation.
        Graphics::Dimension box = UprightSize(request.box, orientation);
        fit = FitIntoBox(stored, box);
    }
    const int eighths = SmallestEighths(stored, fit);
    const Graphics::Dimension scaled(JpegSession::ScaledSide(stored.width, eighths),
                                     JpegSession::ScaledSide(stored.height, eighths));
    // A fit the DCT reaches exactly, with nothing to turn, goes straight into the bitmap
    // (RGB565 narrowed by libjpeg itself); anything else goes through the target a band at
    // a time.
    if (scaled == fit && (!argb || orientation <= 1)) {
        std::unique_ptr<Graphics::Bitmap> bitmap(NewBitmap(fit, request.format));
        if (!bitmap) return nullptr;
        Base::result r = Base::E_SUCCESS;
        {
            LockedPixels locked(*bitmap);
            if (!locked.IsLocked())
                r = Base::E_INVALID_STATE;
            else if (!session.ReadPixels(eighths, !argb,
                                         static_cast<unsigned char*>(locked.Info().pPixels),
                                         static_cast<std::size_t>(locked.Info().pitch)))
                r = session.Failure();
        }
        if (Base::IsFailed(r)) return Fail(r);
        SetLastDecodeWarning(session.Warning());
        Base::SetLastResult(Base::E_SUCCESS);
        return bitmap.release();
    }

    BitmapTarget target;
    if (!target.Construct(scaled, fit, orientation, request.format)) return nullptr;
    if (!session.ReadRows(eighths, target.Input())) return Fail(session.Failure());
    SetLastDecodeWarning(session.Warning());
    return target.Release();
}

} // namespace Osp::Media
