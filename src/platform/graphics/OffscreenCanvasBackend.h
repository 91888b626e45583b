// Layer-internal: the backend of an offscreen canvas: its own ARGB8888 pixels at logical size,
// allocated within the bitmap byte limit and wrapped without copying.
#pragma once

#include "platform/base/Result.h"
#include "platform/graphics/CanvasBackend.h"
#include "platform/graphics/PixelBuffer.h"

namespace Osp::Graphics {

class OffscreenCanvasBackend : public CanvasBackend
{
public:
    // Bounds of positive size; E_OUT_OF_MEMORY as PixelBuffer::Allocate says.
    Base::result Construct(const Rectangle& bounds);

    QImage& GetImage() override { return mImage; }
    Rectangle GetBounds() const override { return mBounds; }
    double GetScale() const override { return 1.0; }

private:
    PixelBuffer mPixels;
    QImage mImage;
    Rectangle mBounds;
};

} // namespace Osp::Graphics
