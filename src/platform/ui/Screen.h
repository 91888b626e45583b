// Layer-internal: the handset screen as the desktop shows it: its logical size, the whole-number
// scale from logical to physical pixels, and which way up the device is held.
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/Orientation.h"

#include <QFont>
#include <QPoint>
#include <QRect>

class QWidget;

namespace Osp::Ui {

class Screen
{
public:
    static constexpr int PORTRAIT_WIDTH = 240;
    static constexpr int PORTRAIT_HEIGHT = 400;
    static constexpr int MIN_SCALE = 1;
    static constexpr int MAX_SCALE = 4;
    static constexpr int DEFAULT_SCALE = 2;

    static int GetScale();
    // False (and no change) outside MIN_SCALE..MAX_SCALE. The frame is told by its owner.
    static bool SetScale(int scale);
    static OrientationStatus GetDeviceOrientation();
    static void SetDeviceOrientation(OrientationStatus status);
    // The logical size of a screen shown in that orientation.
    static Graphics::Dimension SizeFor(OrientationStatus status);

    static QRect ToPhysical(const Graphics::Rectangle& r);
    static QPoint ToPhysical(const Graphics::Point& p);
    // The logical pixel that holds the physical one (rounding down, also left of 0).
    static Graphics::Point ToLogical(const QPoint& p);
    // The widget that shows the screen (the frame's), where popups and menus lie over the
    // forms; null while there is no frame.
    static QWidget* GetWidget();
    static void SetWidget(QWidget* widget);
    // The look's font: DejaVu Sans at `logicalSize` pixels times the scale.
    static QFont LookFont(int logicalSize, bool bold = false, bool italic = false);
};

} // namespace Osp::Ui
