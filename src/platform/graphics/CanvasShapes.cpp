// Lines and shapes. An outline of a w × h rectangle runs through the centres of its outermost
// pixels, so at line width 1 it covers exactly those pixels and wider lines grow to both sides;
// a fill covers exactly the w × h pixels.
#include "platform/graphics/Canvas.h"

#include "platform/base/Result.h"
#include "platform/graphics/CanvasImpl.h"

#include <QPolygon>

namespace Osp::Graphics {

namespace {

bool isNegative(const Rectangle& r)
{
    return r.width < 0 || r.height < 0;
}

bool isEmpty(const Rectangle& r)
{
    return r.width == 0 || r.height == 0;
}

// The rectangle through the centres of the outermost pixels, in Qt's aliased convention.
QRectF outlineOf(const Rectangle& r)
{
    return QRectF(r.x, r.y, r.width - 1, r.height - 1);
}

// The points of the list as a polygon; false when an element is not a Point.
bool toPolygon(const Base::Collection::IList& points, QPolygon& out)
{
    for (int i = 0; i < points.GetCount(); ++i) {
        const auto* pt = dynamic_cast<const Point*>(points.GetAt(i));
        if (!pt) return false;
        out << QPoint(pt->x, pt->y);
    }
    return true;
}

// Alpha 255 where `layer` is covered, 0 elsewhere, recoloured to `c` with its alpha.
void tint(QImage& layer, const Color& c)
{
    const QRgb covered = c.GetRGB32();
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) row[x] = qAlpha(row[x]) ? covered : 0;
    }
}

} // namespace

Base::result Canvas::DrawLine(const Point& from, const Point& to)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::DrawRectangle(const Rectangle& r)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r)) return Base::Report(Base::E_INVALID_ARG);
    if (isEmpty(r)) return Base::Report(Base::E_SUCCESS);
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    // A rectangle one pixel thin has no inside: its outline is a line.
    if (r.width == 1 || r.height == 1)
        p.drawLine(QPoint(r.x, r.y), QPoint(r.x + r.width - 1, r.y + r.height - 1));
    else
        p.drawRect(outlineOf(r));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::FillRectangle(const Color& c, const Rectangle& r)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r)) return Base::Report(Base::E_INVALID_ARG);
    QPainter p;
    mImpl->BeginPaint(p);
    p.fillRect(QRect(r.x, r.y, r.width, r.height), ToQColor(c));
    return Base::Report(Base::E_SUCCESS);
}

// The arc dimension is the width and height of the ellipse that rounds each corner.
Base::result Canvas::DrawRoundRectangle(const Rectangle& r, const Dimension& arc)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r) || arc.width < 0 || arc.height < 0) return Base::Report(Base::E_INVALID_ARG);
    if (isEmpty(r)) return Base::Report(Base::E_SUCCESS);
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    p.drawRoundedRect(outlineOf(r), arc.width / 2.0, arc.height / 2.0);
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::FillRoundRectangle(const Color& c, const Rectangle& r, const Dimension& arc)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r) || arc.width < 0 || arc.height < 0) return Base::Report(Base::E_INVALID_ARG);
    QPainter p;
    mImpl->BeginPaint(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(c));
    p.drawRoundedRect(QRectF(r.x, r.y, r.width, r.height), arc.width / 2.0, arc.height / 2.0);
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::DrawEllipse(const Rectangle& r)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r)) return Base::Report(Base::E_INVALID_ARG);
    if (isEmpty(r)) return Base::Report(Base::E_SUCCESS);
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    p.drawEllipse(outlineOf(r));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::FillEllipse(const Color& c, const Rectangle& r)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r)) return Base::Report(Base::E_INVALID_ARG);
    QPainter p;
    mImpl->BeginPaint(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(c));
    p.drawEllipse(QRectF(r.x, r.y, r.width, r.height));
    return Base::Report(Base::E_SUCCESS);
}

// An end angle below the start goes on counter-clockwise through three o'clock.
Base::result Canvas::DrawArc(const Rectangle& r, int startAngle, int endAngle)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (isNegative(r)) return Base::Report(Base::E_INVALID_ARG);
    if (isEmpty(r)) return Base::Report(Base::E_SUCCESS);
    int span = endAngle - startAngle;
    if (span < 0) span += 360;
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    p.drawArc(outlineOf(r), startAngle * 16, span * 16);
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::StrokePoints(const Base::Collection::IList& points, bool closed)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    QPolygon polygon;
    if (!toPolygon(points, polygon) || polygon.isEmpty()) return Base::Report(Base::E_INVALID_ARG);
    QPainter p;
    mImpl->BeginStroke(p);
    p.setPen(mImpl->Pen());
    if (closed)
        p.drawPolygon(polygon);
    else
        p.drawPolyline(polygon);
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::DrawPolyline(const Base::Collection::IList& points)
{
    return StrokePoints(points, false);
}

Base::result Canvas::DrawPolygon(const Base::Collection::IList& points)
{
    return StrokePoints(points, true);
}

// The fill takes the inside and the one-pixel boundary through the vertices, as a scan
// conversion that includes its edges does, so every vertex's pixel is covered and nothing
// outside the bounding box. A translucent colour is laid on once: the shape is drawn opaque
// on a layer first, so boundary pixels are not blended twice.
Base::result Canvas::FillPolygon(const Color& c, const Base::Collection::IList& points)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    QPolygon polygon;
    if (!toPolygon(points, polygon) || polygon.isEmpty()) return Base::Report(Base::E_INVALID_ARG);
    const auto drawShape = [&](QPainter& p, const QColor& colour) {
        p.setPen(QPen(colour, 1));
        p.setBrush(colour);
        p.drawPolygon(polygon);
    };
    QPainter p;
    mImpl->BeginStroke(p);
    if (c.GetAlpha() == 255) {
        drawShape(p, ToQColor(c));
        return Base::Report(Base::E_SUCCESS);
    }
    const QImage& image = mImpl->backend->GetImage();
    const QRect box = p.transform()
                          .mapRect(QRectF(polygon.boundingRect()).adjusted(0, 0, 1, 1))
                          .toAlignedRect()
                          .intersected(image.rect());
    if (box.isEmpty()) return Base::Report(Base::E_SUCCESS);
    QImage layer(box.size(), QImage::Format_ARGB32);
    if (layer.isNull()) return Base::Report(Base::E_OUT_OF_MEMORY);
    layer.fill(0);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.translate(-box.topLeft());
    lp.setTransform(p.transform(), true);
    drawShape(lp, QColor(255, 255, 255));
    lp.end();
    tint(layer, c);
    p.resetTransform();
    p.drawImage(box.topLeft(), layer);
    return Base::Report(Base::E_SUCCESS);
}

} // namespace Osp::Graphics
