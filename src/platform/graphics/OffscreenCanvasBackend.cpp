/*
 * Allocates an offscreen canvas's pixels and wraps them in a QImage that points into that memory.
 */
#include "platform/graphics/OffscreenCanvasBackend.h"

namespace Osp::Graphics {

Base::result OffscreenCanvasBackend::Construct(const Rectangle& bounds)
{
    const Base::result r = mPixels.Allocate(bounds.width, bounds.height, 4);
    // Returning here leaves the image and bounds untouched.
    if (r != Base::E_SUCCESS) return r;
    mImage =
        QImage(mPixels.Data(), bounds.width, bounds.height, mPixels.Pitch(), QImage::Format_ARGB32);
    mBounds = bounds;
    return Base::E_SUCCESS;
}

} // namespace Osp::Graphics
