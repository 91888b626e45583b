/*
 * Holds the shared state of the screen (its scale, the device's orientation and the widget that
 * shows it) and converts between logical and physical pixels. Conversions and fonts read the scale
 * at each call, so a result computed before SetScale keeps the old size.
 */
#include "platform/ui/Screen.h"

#include <cmath>

namespace Osp::Ui {

namespace {
int scale = Screen::DEFAULT_SCALE;
OrientationStatus device = ORIENTATION_STATUS_PORTRAIT;
QWidget* screenWidget = nullptr;

// Rounds towards minus infinity: at scale 2, physical -1 gives -1, where integer division would
// give 0 and make logical pixel 0 too wide.
int floorDiv(int a, int b)
{
    return int(std::floor(double(a) / b));
}
} // namespace

int Screen::GetScale()
{
    return scale;
}

bool Screen::SetScale(int s)
{
    if (s < MIN_SCALE || s > MAX_SCALE) return false;
    scale = s;
    return true;
}

OrientationStatus Screen::GetDeviceOrientation()
{
    return device;
}

void Screen::SetDeviceOrientation(OrientationStatus status)
{
    device = status;
}

Graphics::Dimension Screen::SizeFor(OrientationStatus status)
{
    return IsLandscape(status) ? Graphics::Dimension(PORTRAIT_HEIGHT, PORTRAIT_WIDTH)
                               : Graphics::Dimension(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
}

QRect Screen::ToPhysical(const Graphics::Rectangle& r)
{
    return QRect(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
}

QPoint Screen::ToPhysical(const Graphics::Point& p)
{
    return QPoint(p.x * scale, p.y * scale);
}

Graphics::Point Screen::ToLogical(const QPoint& p)
{
    return Graphics::Point(floorDiv(p.x(), scale), floorDiv(p.y(), scale));
}

QWidget* Screen::GetWidget()
{
    return screenWidget;
}

void Screen::SetWidget(QWidget* widget)
{
    screenWidget = widget;
}

QFont Screen::LookFont(int logicalSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // QFont wants a pixel size above 0.
    f.setPixelSize(std::max(1, logicalSize * scale));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace Osp::Ui
