// Bitmaps drawn on a canvas. A bitmap drawn at its own size on a canvas of scale 1 is copied
// exactly (blended by its alpha); any other size is resampled first with the layer's resampler
// (area average when shrinking, bilinear when enlarging), and only the part that lands on the
// canvas is computed. RGB565 is shown with its high bits copied into the low ones, as Qt
// shows it, so that white stays white.
#include "platform/graphics/Canvas.h"

#include "platform/base/Result.h"
#include "platform/graphics/BitmapImpl.h"
#include "platform/graphics/CanvasImpl.h"
#include "platform/graphics/Resampler.h"

#include <algorithm>

namespace Osp::Graphics {

namespace {

// The bitmap's pixels as a QImage, without copying; read only.
QImage wrap(const PixelBuffer& px, BitmapPixelFormat format)
{
    return QImage(static_cast<const uchar*>(px.Data()), px.Width(), px.Height(), px.Pitch(),
                  format == BITMAP_PIXEL_FORMAT_RGB565 ? QImage::Format_RGB16
                                                       : QImage::Format_ARGB32);
}

class RowsIntoImage : public RowSink
{
public:
    // The rows are found once: bands of them arrive from several threads at once.
    RowsIntoImage(QImage& image, int firstY)
        : mBits(image.bits()), mPitch(image.bytesPerLine()), mFirstY(firstY)
    {}
    void PutRows(int first, const PixelView& band) override
    {
        for (int y = 0; y < band.height; ++y)
            std::copy_n(band.pixels + std::size_t(y) * band.width, band.width,
                        reinterpret_cast<std::uint32_t*>(mBits + (first + y - mFirstY) * mPitch));
    }

private:
    uchar* mBits;
    qsizetype mPitch;
    int mFirstY;
};

bool isInside(const Rectangle& area, int width, int height)
{
    return area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 &&
           area.x <= width - area.width && area.y <= height - area.height;
}

} // namespace

Base::result Canvas::DrawBitmap(const Point& at, const Bitmap& bitmap)
{
    return DrawBitmap(Rectangle(at.x, at.y, bitmap.GetWidth(), bitmap.GetHeight()), bitmap,
                      Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

Base::result Canvas::DrawBitmap(const Rectangle& target, const Bitmap& bitmap)
{
    return DrawBitmap(target, bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

Base::result Canvas::DrawBitmap(const Rectangle& target, const Bitmap& bitmap,
                                const Rectangle& sourceArea)
{
    if (!mImpl->backend || bitmap.mImpl->pixels.IsEmpty())
        return Base::Report(Base::E_INVALID_STATE);
    if (target.width < 0 || target.height < 0 ||
        !isInside(sourceArea, bitmap.GetWidth(), bitmap.GetHeight()))
        return Base::Report(Base::E_INVALID_ARG);
    QImage& image = mImpl->backend->GetImage();
    const QRect phys = PhysicalRect(*mImpl->backend, target);
    const QRect visible = phys.intersected(image.rect());
    if (visible.isEmpty()) return Base::Report(Base::E_SUCCESS);

    QPainter p(&image);
    const QImage source = wrap(bitmap.mImpl->pixels, bitmap.mImpl->format);
    if (phys.width() == sourceArea.width && phys.height() == sourceArea.height) {
        p.drawImage(phys.topLeft(), source,
                    QRect(sourceArea.x, sourceArea.y, sourceArea.width, sourceArea.height));
        return Base::Report(Base::E_SUCCESS);
    }
    QImage piece(visible.size(), QImage::Format_ARGB32);
    if (piece.isNull()) return Base::Report(Base::E_OUT_OF_MEMORY);
    const PixelBuffer& px = bitmap.mImpl->pixels;
    const SourcePixels src{px.Data(),
                           px.Width(),
                           px.Height(),
                           px.Pitch(),
                           {px.BytesPerPixel() * 8, Widening::Replicate}};
    const ResampleMapping m{sourceArea, Dimension(phys.width(), phys.height()),
                            Rectangle(visible.x() - phys.x(), visible.y() - phys.y(),
                                      visible.width(), visible.height())};
    RowsIntoImage sink(piece, m.window.y);
    const Base::result r = Resampler::Run(src, m, sink);
    if (r != Base::E_SUCCESS) return Base::Report(r);
    p.drawImage(visible.topLeft(), piece);
    return Base::Report(Base::E_SUCCESS);
}

} // namespace Osp::Graphics
