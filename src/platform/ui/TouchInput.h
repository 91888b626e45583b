// Layer-internal: fingers as the desktop's input reports them, in logical pixels of the screen
// (the frame's top-left is 0, 0), routed to the control each finger landed on.
//
// A finger belongs to the control under it when it lands: the topmost shown control there,
// unless that control or a container of it is disabled (the finger is then swallowed). While
// a popup is shown only the popup and its children hear fingers; while an option menu is open,
// a finger landing outside it closes the menu and is swallowed. A further finger belongs to
// the first finger's control when that control has multipoint on, and is ignored otherwise.
//
// Threads: main thread.
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Touch.h"

#include <vector>

namespace Osp::Ui {

class TouchInput
{
public:
    static void Press(unsigned long id, const Graphics::Point& screen);
    static void Move(unsigned long id, const Graphics::Point& screen);
    static void Release(unsigned long id, const Graphics::Point& screen);
    // A second press in quick succession: a press, then the double press.
    static void DoublePress(unsigned long id, const Graphics::Point& screen);
    static void LongPress(unsigned long id);
    static bool IsDown(unsigned long id);
    // The point lies on a control that takes Qt's own mouse input (a web page).
    static bool IsNativeInputAt(const Graphics::Point& screen);
    // The fingers on a control, first finger first, in its client coordinates.
    static std::vector<TouchInfo> FingersOn(const Control::Impl& control);
};

} // namespace Osp::Ui
