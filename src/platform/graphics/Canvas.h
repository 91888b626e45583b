// A drawing surface in logical pixels. An offscreen canvas holds its own ARGB8888 pixels; a
// control's canvas (made by the screen layer) draws at the screen's physical resolution while
// every coordinate stays logical.
//
// Drawing uses Qt's painter with antialiasing off for lines and shapes, so that a shape covers
// exactly the pixels its coordinates name; scaled bitmaps are resampled smoothly (area average
// when shrinking, bilinear when enlarging). Drawing is clipped to the canvas. A canvas is used by
// one thread at a time; text needs the GUI application and so the main thread (without one,
// the text calls answer E_INVALID_STATE). Every call leaves its result as the last result.
#pragma once

#include "platform/base/IList.h"
#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <memory>

namespace Osp::Graphics {

class CanvasBackend; // what the canvas draws on; the screen layer supplies its own

class Canvas : public Base::Object
{
public:
    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override;

    // Offscreen canvas covering `bounds` (its origin is where drawing at (bounds.x, bounds.y)
    // lands on the first pixel), cleared to the background colour (black).
    Base::result Construct(const Rectangle& bounds);
    // Canvas over a backend that the screen layer owns; the canvas takes ownership.
    Base::result Construct(std::unique_ptr<CanvasBackend> backend);

    Rectangle GetBounds() const;

    void SetBackgroundColor(const Color& c);
    Color GetBackgroundColor() const;
    void SetForegroundColor(const Color& c);
    Color GetForegroundColor() const;
    Base::result SetLineWidth(int width); // >= 1
    int GetLineWidth() const;
    Base::result SetFont(const Font& font);

    Base::result Clear(); // whole canvas to the background colour
    Base::result Clear(const Rectangle& area);

    Base::result SetPixel(const Point& p); // foreground colour
    Base::result GetPixel(const Point& p, Color& out) const;
    Base::result DrawLine(const Point& from, const Point& to);
    Base::result DrawRectangle(const Rectangle& r); // outline of the r.width × r.height pixels
    Base::result FillRectangle(const Color& c, const Rectangle& r);
    // `arc` is the width and height of the ellipse that rounds each corner.
    Base::result DrawRoundRectangle(const Rectangle& r, const Dimension& arc);
    Base::result FillRoundRectangle(const Color& c, const Rectangle& r, const Dimension& arc);
    Base::result DrawEllipse(const Rectangle& r);
    Base::result FillEllipse(const Color& c, const Rectangle& r);
    // Angles in degrees, counter-clockwise from three o'clock, as the platform counts them.
    // An end angle below the start goes on counter-clockwise through three o'clock.
    Base::result DrawArc(const Rectangle& r, int startAngle, int endAngle);
    // `points` holds Point objects; the caller keeps them.
    Base::result DrawPolyline(const Base::Collection::IList& points);
    Base::result DrawPolygon(const Base::Collection::IList& points);
    // Fills the inside and the boundary through the vertices, so every vertex's pixel is
    // covered and nothing outside the points' bounding box.
    Base::result FillPolygon(const Color& c, const Base::Collection::IList& points);

    // Text with its top-left corner at `at`, in the foreground colour and the current font.
    Base::result DrawText(const Point& at, const Base::String& text);
    Base::result DrawText(const Point& at, const Base::String& text, int length);
    // Width and height that DrawText would cover.
    Base::result GetTextExtent(const Base::String& text, Dimension& out) const;

    // Bitmaps are blended by their alpha; `sourceArea` must lie inside the bitmap.
    Base::result DrawBitmap(const Point& at, const Bitmap& bitmap);
    Base::result DrawBitmap(const Rectangle& target, const Bitmap& bitmap); // stretched
    Base::result DrawBitmap(const Rectangle& target, const Bitmap& bitmap,
                            const Rectangle& sourceArea);

    // The canvas's own pixels, ARGB8888 at logical size. A canvas drawn at another scale gives
    // a copy resampled to logical size, for reading: Unlock discards it.
    Base::result Lock(BufferInfo& info, long timeout = -1);
    Base::result Unlock();

    CanvasBackend& GetBackend() const;

private:
    // The outline through `points`, closed back to the first one or left open.
    Base::result StrokePoints(const Base::Collection::IList& points, bool closed);

    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Graphics
