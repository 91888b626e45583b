// The one-line progress display on a terminal: "[done/total] name", redrawn in place on
// standard error. When standard error is not a terminal it shows nothing.
#pragma once

#include <string>

namespace LuCli {

class ProgressLine
{
public:
    ProgressLine(bool enabled, int total) : mEnabled(enabled), mTotal(total) {}
    ~ProgressLine() { clear(); }

    // Redraws the line with the count of pictures done and the one begun last.
    void show(int done, const std::string& current);
    // Removes the line so that a message can be printed in its place.
    void clear();

    static bool standardErrorIsTerminal();

private:
    bool mEnabled;
    int mTotal;
    bool mShown = false;
};

} // namespace LuCli
