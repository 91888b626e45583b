// Layer-internal: how the controls look: the colours of the screen's theme and the drawing
// helpers that paint text and pictures at physical resolution.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/controls/ControlTypes.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace Osp::Ui::Controls::Look {

inline const QColor BAR = QColor(0x20, 0x28, 0x34);
inline const QColor BAR_TEXT = QColor(0xF0, 0xF0, 0xF0);
inline const QColor BUTTON = QColor(0x50, 0x5A, 0x66);
inline const QColor BUTTON_PRESSED = QColor(0x1E, 0x78, 0xD2);
inline const QColor BUTTON_TEXT = QColor(0xFF, 0xFF, 0xFF);
inline const QColor POPUP_CLIENT = QColor(0xF4, 0xF4, 0xF4);
inline const QColor POPUP_TITLE = QColor(0x1E, 0x50, 0x8C);
inline const QColor MENU = QColor(0x2A, 0x30, 0x3A, 0xF0);
inline const QColor MENU_LINE = QColor(0x50, 0x58, 0x64);
inline const QColor DISABLED_VEIL = QColor(0x20, 0x20, 0x20, 0x90);

QColor ToQColor(const Graphics::Color& c);
// A copy of the bitmap's pixels as ARGB32 at its own size; null when it holds none.
QImage ImageOf(const Graphics::Bitmap& bitmap);
// The picture (ARGB32) copied into a new bitmap of its size.
Base::result BitmapFrom(const QImage& image, Graphics::Bitmap& out);
// The alignment flags for Qt's text drawing.
int AlignmentFlags(HorizontalAlignment h, VerticalAlignment v);
// Text at `logicalSize` pixels times the scale, in `rect` (physical).
void DrawText(QPainter& p, const QRect& rect, const QString& text, int logicalSize,
              const QColor& colour, int flags, bool bold = false, bool italic = false);
// A picture stretched over `rect` (physical), resampled smoothly.
void DrawImage(QPainter& p, const QRect& rect, const QImage& image);

} // namespace Osp::Ui::Controls::Look
