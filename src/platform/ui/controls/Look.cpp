/*
 * Converts the platform's colours, bitmaps and alignments to their Qt counterparts, turns a Qt
 * image back into a bitmap, and draws text and pictures for the controls' paint callbacks. The
 * drawing helpers save and restore the painter, so their font, pen and render hint do not carry
 * over into what the caller draws next.
 */
#include "platform/ui/controls/Look.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasBackend.h"
#include "platform/ui/Screen.h"

#include <cstring>

namespace Osp::Ui::Controls::Look {

QColor ToQColor(const Graphics::Color& c)
{
    return QColor::fromRgba(c.GetRGB32());
}

QImage ImageOf(const Graphics::Bitmap& bitmap)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) return {};
    // The canvas reads a bitmap without locking it, so a const bitmap can be copied.
    Graphics::Canvas canvas;
    if (Base::IsFailed(
            canvas.Construct(Graphics::Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()))))
        return {};
    // Clearing to transparent first keeps any canvas background from showing through the bitmap's
    // transparent parts.
    canvas.SetBackgroundColor(Graphics::Color(0, 0, 0, 0));
    canvas.Clear();
    if (Base::IsFailed(canvas.DrawBitmap(Graphics::Point(0, 0), bitmap))) return {};
    // The deep copy gives the result its own pixels, as the canvas is destroyed on return.
    return canvas.GetBackend().GetImage().copy();
}

Base::result BitmapFrom(const QImage& image, Graphics::Bitmap& out)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Base::result r = out.Construct(Graphics::Dimension(argb.width(), argb.height()),
                                   Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (Base::IsFailed(r)) return r;
    Graphics::BufferInfo info;
    if (Base::IsFailed(r = out.Lock(info))) return r;
    // Rows are copied one by one because the bitmap's pitch may exceed the row's bytes: a width of
    // 3 copies 12 bytes, but the next row starts a whole pitch further on.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(static_cast<uchar*>(info.pPixels) + std::ptrdiff_t(y) * info.pitch,
                    argb.constScanLine(y), size_t(argb.width()) * 4);
    return out.Unlock();
}

int AlignmentFlags(HorizontalAlignment h, VerticalAlignment v)
{
    // The enum values index these tables directly, so the entries must stay in the enums' order.
    static constexpr int HORIZONTAL[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr int VERTICAL[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return HORIZONTAL[h] | VERTICAL[v];
}

void DrawText(QPainter& p, const QRect& rect, const QString& text, int logicalSize,
              const QColor& colour, int flags, bool bold, bool italic)
{
    p.save();
    p.setFont(Screen::LookFont(logicalSize, bold, italic));
    p.setPen(colour);
    p.drawText(rect, flags, text);
    p.restore();
}

void DrawImage(QPainter& p, const QRect& rect, const QImage& image)
{
    if (image.isNull()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect, image);
    p.restore();
}

} // namespace Osp::Ui::Controls::Look
