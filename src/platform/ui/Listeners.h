// The listener interfaces of the screen. A control does not own its listeners; a listener
// outlives the controls it listens to or removes itself first (forms listen to their own
// children, which they outlive).
//
// Action and item events arrive after the touch or key callback that caused them has
// returned, so a listener may delete the control that reported.
#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/Touch.h"

namespace Osp::Ui {

class Control;

class IActionEventListener
{
public:
    virtual ~IActionEventListener() = default;
    virtual void OnActionPerformed(const Control& source, int actionId) = 0;
};

class ITouchEventListener
{
public:
    virtual ~ITouchEventListener() = default;
    virtual void OnTouchPressed(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchLongPressed(const Control& source, const Graphics::Point& currentPosition,
                                    const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchReleased(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control& source, const Graphics::Point& currentPosition,
                              const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchDoublePressed(const Control& source, const Graphics::Point& currentPosition,
                                      const TouchEventInfo& touchInfo) = 0;
    // A finger that is down leaves the control's bounds, or comes back into them.
    virtual void OnTouchFocusIn(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusOut(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
};

enum ItemStatus
{
    ITEM_CHECKED = 0,
    ITEM_UNCHECKED = 1,
    ITEM_SELECTED = 2,
    ITEM_HIGHLIGHTED = 3,
};

class IItemEventListener
{
public:
    virtual ~IItemEventListener() = default;
    virtual void OnItemStateChanged(const Control& source, int index, int itemId,
                                    ItemStatus status) = 0;
};

class IOrientationEventListener
{
public:
    virtual ~IOrientationEventListener() = default;
    virtual void OnOrientationChanged(const Control& source, OrientationStatus status) = 0;
};

class IAnimationEventListener
{
public:
    virtual ~IAnimationEventListener() = default;
    virtual void OnAnimationStopped(const Control& source) = 0;
};

} // namespace Osp::Ui
