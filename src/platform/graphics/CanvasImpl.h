// Layer-internal: what a Canvas holds, shared by the files that implement it by concern
// (state and pixels, shapes, text, bitmaps).
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasBackend.h"
#include "platform/graphics/PixelBuffer.h"

#include <QPainter>

namespace Osp::Graphics {

struct Canvas::Impl
{
    std::unique_ptr<CanvasBackend> backend;
    Color background = Color::COLOR_BLACK;
    Color foreground = Color::COLOR_WHITE;
    int lineWidth = 1;
    Font font;
    bool locked = false;
    PixelBuffer lockedCopy; // the logical pixels of a canvas drawn at another scale

    // Starts `p` on the backend's image in logical coordinates, antialiasing off, so that a
    // shape covers exactly the pixels its coordinates name.
    void BeginPaint(QPainter& p) const;
    // As BeginPaint, for drawing with the pen. Qt's aliased strokes centre a line of integer
    // coordinate c on physical pixel c; the shift centres it on the middle of the logical
    // pixel's block instead, so at any scale a logical pixel's stroke covers its whole block.
    void BeginStroke(QPainter& p) const;
    // The foreground pen at the current line width.
    QPen Pen() const;
};

inline QColor ToQColor(const Color& c)
{
    return QColor::fromRgba(c.GetRGB32());
}

// The default font of a canvas: plain, at this many logical pixels.
inline constexpr int DEFAULT_FONT_SIZE = 16;

} // namespace Osp::Graphics
