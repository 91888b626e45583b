// Fingers on the screen. Positions are logical pixels in the coordinates of the control that
// receives them (a form's client area, a button's own top-left).
//
// The desktop feeds fingers from the mouse (one finger; Ctrl + drag adds a second one mirrored
// about the window's centre; the wheel makes pinch steps) and from real touch screens.
//
// Threads: main thread only.
#pragma once

#include "platform/base/IList.h"
#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/graphics/Geometry.h"

namespace Osp::Ui {

class Control;

enum TouchStatus
{
    TOUCH_PRESSED = 0,
    TOUCH_LONG_PRESSED = 1,
    TOUCH_RELEASED = 2,
    TOUCH_MOVED = 3,
    TOUCH_DOUBLE_PRESSED = 4,
    TOUCH_FOCUS_IN = 5,
    TOUCH_FOCUS_OUT = 6,
};

// One finger as the touch lists give it.
class TouchInfo : public Base::Object
{
public:
    TouchInfo() = default;
    TouchInfo(unsigned long pointId, const Graphics::Point& pos, TouchStatus s)
        : id(pointId), position(pos), status(s)
    {}
    unsigned long id = 0;
    Graphics::Point position;
    TouchStatus status = TOUCH_PRESSED;
};

// What a touch callback is told besides the position.
class TouchEventInfo
{
public:
    TouchEventInfo(unsigned long pointId, const Graphics::Point& start,
                   const Graphics::Point& current, TouchStatus status)
        : mId(pointId), mStart(start), mCurrent(current), mStatus(status)
    {}
    unsigned long GetPointId() const { return mId; }
    Graphics::Point GetStartPosition() const { return mStart; }
    Graphics::Point GetCurrentPosition() const { return mCurrent; }
    TouchStatus GetTouchStatus() const { return mStatus; }

private:
    unsigned long mId;
    Graphics::Point mStart;
    Graphics::Point mCurrent;
    TouchStatus mStatus;
};

class Touch
{
public:
    // Without multipoint a control hears only the first finger that lands on it; with it, a
    // further finger that lands anywhere while the first is down belongs to the control too.
    Base::result SetMultipointEnabled(const Control& control, bool enable);
    bool IsMultipointEnabled(const Control& control) const;
    // A new list of new TouchInfo: the fingers down on the control, first finger first, in
    // the control's coordinates. Empty when none.
    Base::Collection::IList* GetTouchInfoListN(const Control& control) const;
};

} // namespace Osp::Ui
