/*
 * Keeps a canvas's drawing state and gives access to its pixels, whether they are offscreen or
 * belong to a supplied backend. One of the Construct calls must install the backend first; until
 * then the pixel calls answer E_INVALID_STATE, while colours, line width and font can already be
 * set. Painting goes through BeginPaint, which maps logical coordinates to the backend's physical
 * image. Lock hands out either that image or a logical-size copy, and Unlock ends the access.
 */
#include "platform/graphics/Canvas.h"

#include "platform/base/Result.h"
#include "platform/graphics/CanvasImpl.h"
#include "platform/graphics/CanvasReadback.h"
#include "platform/graphics/FontImpl.h"
#include "platform/graphics/OffscreenCanvasBackend.h"

#include <cassert>

namespace Osp::Graphics {

void Canvas::Impl::BeginPaint(QPainter& p) const
{
    p.begin(&backend->GetImage());
    p.setRenderHint(QPainter::Antialiasing, false);
    const double s = backend->GetScale();
    const Rectangle b = backend->GetBounds();
    // Qt applies the later transform to a point first, so the origin is subtracted before scaling.
    // At scale 2 with bounds.x = 10, x = 13 lands on (13 - 10) × 2 = 6; the opposite order would
    // give 16.
    p.scale(s, s);
    p.translate(-b.x, -b.y);
}

void Canvas::Impl::BeginStroke(QPainter& p) const
{
    BeginPaint(p);
    // At scale 1 the shift is 0. At scale 3 it is 1/3 of a logical pixel, one physical pixel:
    // coordinate 2 moves from 6 to 7, the middle of its block 6 to 8.
    const double shift = 0.5 - 0.5 / backend->GetScale();
    p.translate(shift, shift);
}

// The width is in logical pixels and grows with the painter's scale. SetLineWidth keeps it at 1 or
// more; Qt would draw width 0 as a one-pixel line at any scale.
QPen Canvas::Impl::Pen() const
{
    return QPen(ToQColor(foreground), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

Canvas::Canvas() : mImpl(std::make_unique<Impl>())
{
    mImpl->font.Construct(FONT_STYLE_PLAIN, DEFAULT_FONT_SIZE);
}

Canvas::~Canvas() = default;

Base::result Canvas::Construct(const Rectangle& bounds)
{
    if (mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (bounds.width <= 0 || bounds.height <= 0) return Base::Report(Base::E_INVALID_ARG);
    // Held locally until it is constructed, so a failure leaves the canvas without a backend and
    // Construct can be tried again.
    auto backend = std::make_unique<OffscreenCanvasBackend>();
    const Base::result r = backend->Construct(bounds);
    if (r != Base::E_SUCCESS) return Base::Report(r);
    mImpl->backend = std::move(backend);
    // Has to follow the move above, because Clear refuses to work without a backend.
    return Clear();
}

// Ownership passes with the argument, so a backend refused here is destroyed on return. Unlike the
// offscreen version, this one does not clear the image.
Base::result Canvas::Construct(std::unique_ptr<CanvasBackend> backend)
{
    if (mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (!backend) return Base::Report(Base::E_INVALID_ARG);
    // Lock reports ARGB8888 and hands out the image's memory as it is, so another format would be
    // misread. The check exists only in builds with assertions on.
    assert(backend->GetImage().format() == QImage::Format_ARGB32);
    mImpl->backend = std::move(backend);
    return Base::Report(Base::E_SUCCESS);
}

Rectangle Canvas::GetBounds() const
{
    return mImpl->backend ? mImpl->backend->GetBounds() : Rectangle();
}

void Canvas::SetBackgroundColor(const Color& c)
{
    mImpl->background = c;
}

Color Canvas::GetBackgroundColor() const
{
    return mImpl->background;
}

void Canvas::SetForegroundColor(const Color& c)
{
    mImpl->foreground = c;
}

Color Canvas::GetForegroundColor() const
{
    return mImpl->foreground;
}

Base::result Canvas::SetLineWidth(int width)
{
    if (width < 1) return Base::Report(Base::E_INVALID_ARG);
    mImpl->lineWidth = width;
    return Base::Report(Base::E_SUCCESS);
}

int Canvas::GetLineWidth() const
{
    return mImpl->lineWidth;
}

Base::result Canvas::SetFont(const Font& font)
{
    if (font.mImpl->size <= 0) return Base::Report(Base::E_INVALID_ARG);
    mImpl->font = font;
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::Clear()
{
    return Clear(GetBounds());
}

Base::result Canvas::Clear(const Rectangle& area)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (area.width < 0 || area.height < 0) return Base::Report(Base::E_INVALID_ARG);
    QPainter p;
    mImpl->BeginPaint(p);
    // Source mode overwrites the pixels, alpha included. The default mode would blend a
    // translucent background with the old contents instead of replacing them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(area.x, area.y, area.width, area.height), ToQColor(mImpl->background));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::SetPixel(const Point& pt)
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (!GetBounds().Contains(pt)) return Base::Report(Base::E_OUT_OF_RANGE);
    QPainter p;
    mImpl->BeginPaint(p);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // One logical pixel fills its whole physical block, for example 2 × 2 pixels at scale 2.
    p.fillRect(QRect(pt.x, pt.y, 1, 1), ToQColor(mImpl->foreground));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::GetPixel(const Point& pt, Color& out) const
{
    if (!mImpl->backend) return Base::Report(Base::E_INVALID_STATE);
    if (!GetBounds().Contains(pt)) return Base::Report(Base::E_OUT_OF_RANGE);
    // Samples only the top-left physical pixel of the block, without averaging. At scale 2 with
    // the origin at (0, 0), point (3, 1) reads physical pixel (6, 2).
    const QRect phys = PhysicalRect(*mImpl->backend, Rectangle(pt.x, pt.y, 1, 1));
    out = Color(std::uint32_t(mImpl->backend->GetImage().pixel(phys.topLeft())));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::Lock(BufferInfo& info, long /*timeout*/)
{
    // A canvas has one holder at a time: a second Lock fails at once rather than waiting, unlike a
    // bitmap's counted locks.
    if (!mImpl->backend || mImpl->locked) return Base::Report(Base::E_INVALID_STATE);
    const Rectangle b = GetBounds();
    QImage& image = mImpl->backend->GetImage();
    info.width = b.width;
    info.height = b.height;
    info.bitsPerPixel = 32;
    info.pixelFormat = PIXEL_FORMAT_ARGB8888;
    // At scale 1 logical and physical pixels coincide, so the caller gets the image's own memory
    // and writes show directly on the canvas.
    if (mImpl->backend->GetScale() == 1.0) {
        info.pitch = int(image.bytesPerLine());
        info.pPixels = image.bits();
    } else {
        Base::result r = mImpl->lockedCopy.Allocate(b.width, b.height, 4);
        if (r == Base::E_SUCCESS)
            r = ReadLogicalPixels(*mImpl->backend, b,
                                  reinterpret_cast<std::uint32_t*>(mImpl->lockedCopy.Data()));
        if (r != Base::E_SUCCESS) {
            // Drops a copy that was allocated but could not be filled; `locked` is still false, so
            // no Unlock would do it.
            mImpl->lockedCopy.Release();
            return Base::Report(r);
        }
        info.pitch = mImpl->lockedCopy.Pitch();
        info.pPixels = mImpl->lockedCopy.Data();
    }
    mImpl->locked = true;
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::Unlock()
{
    if (!mImpl->locked) return Base::Report(Base::E_INVALID_STATE);
    mImpl->locked = false;
    // The copy is not written back, so changes made to it at another scale are lost. The pointer
    // from Lock must not be used after this.
    mImpl->lockedCopy.Release();
    return Base::Report(Base::E_SUCCESS);
}

// Call only on a constructed canvas: with assertions off, a missing backend would be a null
// dereference.
CanvasBackend& Canvas::GetBackend() const
{
    assert(mImpl->backend);
    return *mImpl->backend;
}

} // namespace Osp::Graphics
