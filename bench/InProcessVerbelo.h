// The real Verbelo in this process, as a person uses it: Application::Execute with the desktop
// host on Qt's offscreen platform at the desktop's scale 2, its folders on a temporary tree,
// and taps, drags and waits delivered as the desktop delivers them. The benchmark programs
// build without the test driver (it needs GoogleTest and exists only with BUILD_TESTING), so
// they share this instead.
//
// The caller makes the Qt application object once, before the first run, so that the program
// can be run several times in one process (the program itself makes it inside Execute).
//
// Threads: main thread; one program at a time.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Geometry.h"

#include <QEvent>

#include <chrono>
#include <functional>
#include <string>

class LuFileForm;
class QWidget;

namespace Osp::Desktop {
class DesktopHost;
}
namespace Osp::Ui {
class Control;
}
namespace Osp::Ui::Controls {
class Form;
}

namespace bench {

using Clock = std::chrono::steady_clock;

inline constexpr int kDesktopScale = 2; // the desktop's default
inline constexpr int kWatchdogMs = 120000;

inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the program with `script` as its main loop; the program ends in order when the script
// returns. Execute's result.
Osp::Base::result RunVerbelo(const std::function<void()>& script);

// The running program's host; null between runs.
Osp::Desktop::DesktopHost* Host();
Osp::Ui::Controls::Form* CurrentForm();
LuFileForm* FileForm();

// True when the widget shows `control` or one of its children.
bool Shows(QWidget* widget, const Osp::Ui::Control* control);

// Sleeps in the event loop as the program's own loop does between events (the overload of
// processEvents with a time limit would spin) until `done` holds; false when the watchdog
// fires first.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWatchdogMs);
// Delivers what is pending now.
void Settle();

// A mouse event at a logical point, to the widget under it, as the desktop delivers it (Ctrl
// held makes a press and its drag a pinch).
void SendMouse(QEvent::Type type, const Osp::Graphics::Point& at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press and release on item `index` of the browser's grid.
void TapItem(int index);

// The browser shows `folder` with every one of `items` icons in place.
bool Listed(const Osp::Base::String& folder, int items);
bool IsGrid(QWidget* widget);

// /Media/Images on `pictures`, /Res on the build's resources, the state (and its registry) in
// `state`.
void MountFolders(const std::string& pictures, const std::string& state);
// A registry in `state` with the browser's hints off, as after a person ticked "do not show
// again": popups would cover the grid.
bool PrepareRegistry(const std::string& state);

} // namespace bench
