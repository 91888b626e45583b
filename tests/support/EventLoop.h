// The main thread's event loop for tests: a Qt application object for the whole test program
// and a bounded wait that delivers posted events meanwhile.
#pragma once

#include <functional>

namespace EventLoop {

// Makes the Qt application object (a widget application) on first use, on the calling thread,
// which becomes the main one.
void Ensure();
// Delivers events until `done` is true or the watchdog of `timeoutMs` fires; false on timeout.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace EventLoop
