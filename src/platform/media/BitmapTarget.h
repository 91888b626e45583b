// A new bitmap filled from decoded BGRA rows as they arrive: area-averaged down to the fit by
// the layer's resampler when that is smaller, then turned upright by the EXIF orientation
// (ARGB8888) or narrowed by truncation (RGB565, which stays as stored), straight into the
// bitmap's own pixels. Apart from the bitmap it holds only the resampler's few rows.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resampler.h"
#include "platform/media/PixelRows.h"

#include <memory>

namespace Osp::Media {

class BitmapTarget : private RowSink
{
public:
    BitmapTarget() = default;
    BitmapTarget(const BitmapTarget&) = delete;
    BitmapTarget& operator=(const BitmapTarget&) = delete;
    ~BitmapTarget();

    // Rows of `decoded` size will arrive; `fit` is at most that, in stored orientation. False
    // with the last result set (E_OUT_OF_MEMORY).
    bool Construct(const Graphics::Dimension& decoded, const Graphics::Dimension& fit,
                   int orientation, Graphics::BitmapPixelFormat format);

    // Where the decoded rows go, every one of them, top to bottom.
    RowSink& Input();

    // The finished bitmap for the caller to own, with E_SUCCESS as the last result.
    Graphics::Bitmap* Release();

private:
    // Rows of the fit, written into the bitmap.
    void PutRows(int first, const PixelView& band) override;

    std::unique_ptr<Graphics::Bitmap> mBitmap;
    Graphics::BufferInfo mPixels;
    bool mLocked = false;
    bool mAveraging = false;
    int mOrientation = 1;
    int mFitHeight = 0;
    Graphics::Resampler mResampler;
};

} // namespace Osp::Media
