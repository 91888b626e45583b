/*
 * Translates mouse, wheel and touch events of the desktop window into TouchInput calls. One filter
 * on the whole application picks out the window's events and sorts them; positions become physical
 * pixels on the screen widget, then logical points. mDown guards the mouse's finger numbers: Drag
 * and PinchStep use the same ones, so both refuse while the button is held.
 */
#include "platform/desktop/InputMapping.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TouchInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

namespace Osp::Desktop {

using Graphics::Point;
using Ui::Screen;
using Ui::TouchInput;

namespace {
constexpr unsigned long MOUSE_FINGER = 0;
constexpr unsigned long MIRROR_FINGER = 1;
// Starting at 10 keeps touch points clear of the mouse's fingers 0 and 1.
constexpr unsigned long TOUCH_FINGERS = 10; // a touch screen's point n is finger 10 + n

Point logical(const QPoint& physical)
{
    return Screen::ToLogical(physical);
}
} // namespace

InputMapping::InputMapping(QWidget* window, QWidget* screen, std::function<void(bool)> hold)
    : QObject(window), mWindow(window), mScreen(screen), mHold(std::move(hold))
{
    mLongPress.setSingleShot(true);
    mLongPress.setInterval(LONG_PRESS_MS);
    connect(&mLongPress, &QTimer::timeout, this, [this] {
        // A Ctrl pinch never becomes a long press, and the finger must still be down when the time
        // is up.
        if (mDown && !mPinch) TouchInput::LongPress(MOUSE_FINGER);
    });
    // Qt sends mouse events to the child widget under the pointer, not to the window, so the
    // filter sits on the application. eventFilter lets other windows, such as dialogs, have their
    // events untouched.
    qApp->installEventFilter(this);
}

QPoint InputMapping::screenPoint(const QPointF& globalPos) const
{
    // Going through global coordinates gives the same result whichever child received the event.
    return mScreen->mapFromGlobal(globalPos.toPoint());
}

bool InputMapping::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != mWindow) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return mouse(event);
    case QEvent::Wheel:
        return wheel(event);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return touch(event);
    default:
        return false;
    }
}

bool InputMapping::mouse(QEvent* event)
{
    auto* e = static_cast<QMouseEvent*>(event);
    // Synthesized from touch points, which arrive as touch events already.
    if (e->source() != Qt::MouseEventNotSynthesized) return true;
    const QPoint at = screenPoint(e->globalPosition());
    const Point p = logical(at);
    const QPoint centre(mScreen->width() / 2, mScreen->height() / 2);
    // Mirrored in physical pixels: on a 480 x 800 screen the centre is (240, 400), so a pointer at
    // (200, 300) puts the second finger at (280, 500).
    const Point mirror = logical(2 * centre - at);
    // Asked only while no finger is down, so a drag begun on the form continues across a web page
    // and still gets its release.
    if (!mDown && TouchInput::IsNativeInputAt(p)) return false;
    // A move event reports no button, so moving with the middle button held does not end the hold.
    if (e->button() == Qt::MiddleButton && event->type() != QEvent::MouseButtonDblClick) {
        mHold(event->type() == QEvent::MouseButtonPress);
        return true;
    }

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton || mDown) return true;
        mDown = true;
        mPressAt = at;
        // Ctrl is read at the press only; changing it midway neither adds nor lifts the second
        // finger.
        mPinch = (e->modifiers() & Qt::ControlModifier) != 0;
        TouchInput::Press(MOUSE_FINGER, p);
        if (mPinch)
            TouchInput::Press(MIRROR_FINGER, mirror);
        else
            mLongPress.start();
        return true;
    case QEvent::MouseButtonDblClick:
        if (e->button() != Qt::LeftButton || mDown) return true;
        // Qt sends the second press of a double click as this event instead of a press, so mDown
        // is set here for the release that follows.
        mDown = true;
        mPinch = false;
        mPressAt = at;
        TouchInput::DoublePress(MOUSE_FINGER, p);
        return true;
    case QEvent::MouseMove:
        if (!mDown) return true;
        // Distance is horizontal plus vertical: 2 and 2 still count as still, 3 and 2 do not. Once
        // stopped, the timer stays off for this press.
        if ((at - mPressAt).manhattanLength() > STILL_PIXELS) mLongPress.stop();
        TouchInput::Move(MOUSE_FINGER, p);
        if (mPinch) TouchInput::Move(MIRROR_FINGER, mirror);
        return true;
    case QEvent::MouseButtonRelease:
        if (e->button() != Qt::LeftButton || !mDown) return true;
        mLongPress.stop();
        mDown = false;
        TouchInput::Release(MOUSE_FINGER, p);
        if (mPinch) TouchInput::Release(MIRROR_FINGER, mirror);
        mPinch = false;
        return true;
    default:
        return true;
    }
}

bool InputMapping::wheel(QEvent* event)
{
    auto* e = static_cast<QWheelEvent*>(event);
    const Point p = logical(screenPoint(e->globalPosition()));
    // With the button down the wheel is swallowed; over native input false leaves it to the page.
    if (mDown || TouchInput::IsNativeInputAt(p)) return mDown;
    // A usual wheel notch is 120, giving 1 or -1. PinchStep looks only at the sign, and a smaller
    // delta divides to 0.
    PinchStep(p, e->angleDelta().y() / 120);
    return true;
}

bool InputMapping::PinchStep(const Point& p, int direction)
{
    if (mDown) return false;
    if (direction == 0) return true;
    const double factor = direction > 0 ? WHEEL_STEP : 1.0 / WHEEL_STEP;
    // Rounded to the nearest pixel: 30 becomes 36 when zooming in and 25 when zooming out.
    const int to = int(WHEEL_SPREAD * factor + 0.5);
    // Two fingers either side of the point spread apart (zoom in) or close up (zoom out).
    TouchInput::Press(MOUSE_FINGER, Point(p.x - WHEEL_SPREAD, p.y));
    // Both fingers are down before either moves, so the pinch starts from the full distance of 60.
    TouchInput::Press(MIRROR_FINGER, Point(p.x + WHEEL_SPREAD, p.y));
    TouchInput::Move(MOUSE_FINGER, Point(p.x - to, p.y));
    TouchInput::Move(MIRROR_FINGER, Point(p.x + to, p.y));
    TouchInput::Release(MOUSE_FINGER, Point(p.x - to, p.y));
    TouchInput::Release(MIRROR_FINGER, Point(p.x + to, p.y));
    return true;
}

bool InputMapping::Drag(const Point& from, const Point& by)
{
    if (mDown) return false;
    const Point to(from.x + by.x, from.y + by.y);
    TouchInput::Press(MOUSE_FINGER, from);
    TouchInput::Move(MOUSE_FINGER, to);
    TouchInput::Release(MOUSE_FINGER, to);
    return true;
}

bool InputMapping::touch(QEvent* event)
{
    auto* e = static_cast<QTouchEvent*>(event);
    for (const QEventPoint& tp : e->points()) {
        const unsigned long id = TOUCH_FINGERS + unsigned(tp.id());
        const Point p = logical(screenPoint(tp.globalPosition()));
        switch (tp.state()) {
        case QEventPoint::Pressed:
            TouchInput::Press(id, p);
            break;
        case QEventPoint::Updated:
            TouchInput::Move(id, p);
            break;
        case QEventPoint::Released:
            TouchInput::Release(id, p);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace Osp::Desktop
