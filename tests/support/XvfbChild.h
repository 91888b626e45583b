// Tests that need a real X server start their own program again under xvfb-run, with real X
// events from xdotool.
#pragma once

#include <gtest/gtest.h>

class QWidget;

namespace XvfbChild {

enum class Where
{
    Child,      // under the X server: run the test's steps
    Parent,     // the child ran (its result is checked here): nothing more to do
    Unavailable // xvfb-run or xdotool is missing: skip
};

// In the child, Child. Otherwise runs this test program again under xvfb-run with the gtest
// filter, expects it to succeed, and answers Parent (or Unavailable).
Where RunUnderXvfb(const char* filter);

// A click of the left button at a point of the window, in its physical pixels.
void Click(const QWidget& window, int x, int y);

// Keys typed into the window once it has the keyboard: `action` is xdotool's "key", "keydown"
// or "keyup", `keys` its key names ("ctrl+o", "space").
void Key(const QWidget& window, const char* action, const char* keys);

} // namespace XvfbChild

// At the top of a window test: in the parent, runs the test again under the X server (the
// gtest filter names it) and returns; skips without xvfb-run or xdotool; in the child, goes on.
#define RUN_UNDER_XVFB(filter)                                                                     \
    switch (XvfbChild::RunUnderXvfb(filter)) {                                                     \
    case XvfbChild::Where::Unavailable:                                                            \
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";                                    \
    case XvfbChild::Where::Parent:                                                                 \
        return;                                                                                    \
    case XvfbChild::Where::Child:                                                                  \
        break;                                                                                     \
    }
