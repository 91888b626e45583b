// Layer-internal: what a canvas draws on. An offscreen canvas has its own; the screen layer
// supplies one per control that paints at the screen's physical resolution, so pictures and
// text stay sharp while every coordinate the program uses stays logical.
#pragma once

#include "platform/graphics/Geometry.h"

#include <QImage>

namespace Osp::Graphics {

class CanvasBackend
{
public:
    virtual ~CanvasBackend() = default;

    // The physical pixels every drawing call paints on: Format_ARGB32, of the bounds' size
    // times the scale (rounded), alive and unmoved as long as the backend.
    virtual QImage& GetImage() = 0;
    // The canvas's rectangle in logical pixels; drawing at its top-left lands on pixel (0, 0).
    virtual Rectangle GetBounds() const = 0;
    // Physical pixels per logical pixel; 1 for an offscreen canvas.
    virtual double GetScale() const = 0;
};

} // namespace Osp::Graphics

#include <QRect>

#include <cmath>

namespace Osp::Graphics {

// The physical pixels that the logical rectangle `r` covers on the backend's image.
inline QRect PhysicalRect(const CanvasBackend& backend, const Rectangle& r)
{
    const Rectangle b = backend.GetBounds();
    const double s = backend.GetScale();
    const int x0 = int(std::lround((r.x - b.x) * s)), y0 = int(std::lround((r.y - b.y) * s));
    const int x1 = int(std::lround((double(r.x) + r.width - b.x) * s));
    const int y1 = int(std::lround((double(r.y) + r.height - b.y) * s));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace Osp::Graphics
