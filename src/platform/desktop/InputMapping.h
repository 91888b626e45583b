// The desktop's input as the handset's fingers: the left mouse button is one finger; holding
// it 0.8 s without moving is a long press; a double click is a double press; Ctrl + drag puts
// a second finger down mirrored about the screen's centre (a pinch); each wheel step is a small
// pinch around the pointer; a real touch screen's points are fingers of their own. Over a web
// page the mouse is left to the page. The middle button is not a finger: holding it is the
// window's hold (see DesktopWindow). Keys put fingers down too: a short drag or a pinch step.
//
// Threads: main thread.
#pragma once

#include "platform/graphics/Geometry.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class QWidget;

namespace Osp::Desktop {

class InputMapping : public QObject
{
public:
    static constexpr int LONG_PRESS_MS = 800;
    static constexpr int STILL_PIXELS = 4;    // physical pixels a held button may wander
    static constexpr int WHEEL_SPREAD = 30;   // logical half distance of the wheel's fingers
    static constexpr double WHEEL_STEP = 1.2; // spread factor of one wheel step

    // `window` is the desktop window; `screen` the frame's widget inside it. `hold` hears the
    // middle button go down (true) and up (false).
    InputMapping(QWidget* window, QWidget* screen, std::function<void(bool down)> hold);

    // A finger put down at `from` (logical), moved by `by` and lifted; false while the mouse's
    // finger is down.
    bool Drag(const Graphics::Point& from, const Graphics::Point& by);
    // One pinch step around `centre` (logical) as a wheel step makes it: a positive direction
    // spreads the fingers (zoom in), a negative one closes them, 0 does nothing. False while
    // the mouse's finger is down.
    bool PinchStep(const Graphics::Point& centre, int direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouse(QEvent* event);
    bool wheel(QEvent* event);
    bool touch(QEvent* event);
    QPoint screenPoint(const QPointF& globalPos) const; // physical, on the screen widget

    QWidget* mWindow;
    QWidget* mScreen;
    std::function<void(bool)> mHold;
    QTimer mLongPress;
    QPoint mPressAt;     // physical
    bool mDown = false;  // the mouse's finger is down
    bool mPinch = false; // with its mirrored second finger
};

} // namespace Osp::Desktop
