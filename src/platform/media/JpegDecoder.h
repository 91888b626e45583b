// JPEG to bitmap, from a file or from bytes in memory, within DecodeLimits::Current().
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/media/JpegSession.h"

namespace Osp::Media {

struct JpegRequest
{
    Graphics::BitmapPixelFormat format = Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    // Fit into this box (never enlarged); width 0 decodes at full size.
    Graphics::Dimension box;
    // Turn ARGB8888 results upright by the EXIF orientation (RGB565 always stays as stored).
    bool upright = true;
};

// The DCT scale picks the smallest eighths whose result is at least the fit, so only the
// area average is left to do; a fit the DCT reaches exactly, with nothing to turn, is decoded
// straight into the bitmap. Otherwise the decoded rows pass through the average and the turn
// a band at a time, so that besides libjpeg's own memory a decode holds its result and a few
// rows, never the DCT-scaled picture. Null with the last result set: E_INVALID_DATA,
// E_UNSUPPORTED_FORMAT, E_OUT_OF_MEMORY (over the pixel cap or the byte limit, checked before
// any pixel memory is taken). The first libjpeg warning of a successful decode becomes the
// thread's last decode warning.
Graphics::Bitmap* DecodeJpeg(const JpegInput& input, const JpegRequest& request);

} // namespace Osp::Media
