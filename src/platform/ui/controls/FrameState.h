// Layer-internal: what the desktop window asks of the frame when the screen turns or is scaled.
#pragma once

#include "platform/ui/controls/Frame.h"

#include <functional>

namespace Osp::Ui::Controls {

struct Frame::State
{
    explicit State(Frame& f) : frame(f) {}

    Frame& frame;
    Form* current = nullptr;
    // Told whenever the frame's size changes; the window fits itself to it.
    std::function<void()> onSizeChanged;

    // Every form takes the orientation it wants for the device's orientation (Screen), then
    // the frame takes the current form's size.
    void ApplyOrientation();
    // After Screen::SetScale: every widget is placed again and what is shown is redrawn.
    void ApplyScale();
    // The frame's size follows the current form; popups and menus are placed again.
    void UpdateSize();
};

} // namespace Osp::Ui::Controls
