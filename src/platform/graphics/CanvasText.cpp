// Text in the canvas's font. Fonts need the GUI application, so text is for the main thread;
// without a QGuiApplication the text calls answer E_INVALID_STATE instead of failing inside Qt.
#include "platform/graphics/Canvas.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/graphics/CanvasImpl.h"
#include "platform/graphics/FontImpl.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace Osp::Graphics {

namespace {

bool haveFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Base::result Canvas::DrawText(const Point& at, const Base::String& text)
{
    return DrawText(at, text, text.GetLength());
}

Base::result Canvas::DrawText(const Point& at, const Base::String& text, int length)
{
    if (!mImpl->backend || !haveFonts()) return Base::Report(Base::E_INVALID_STATE);
    if (length < 0 || length > text.GetLength()) return Base::Report(Base::E_OUT_OF_RANGE);
    const QFont font = mImpl->font.mImpl->ToQFont();
    QPainter p;
    mImpl->BeginPaint(p);
    p.setFont(font);
    p.setPen(ToQColor(mImpl->foreground));
    p.drawText(QPointF(at.x, at.y + QFontMetricsF(font).ascent()),
               Base::ToQString(text).left(length));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Canvas::GetTextExtent(const Base::String& text, Dimension& out) const
{
    if (!haveFonts()) return Base::Report(Base::E_INVALID_STATE);
    const QFontMetrics metrics(mImpl->font.mImpl->ToQFont());
    out = Dimension(metrics.horizontalAdvance(Base::ToQString(text)), metrics.height());
    return Base::Report(Base::E_SUCCESS);
}

} // namespace Osp::Graphics
