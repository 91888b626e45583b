// Standard error through a filter for the length of a run: the tool's own lines pass, lines
// that a library underneath prints by itself (libpng's "libpng error: …") and empty lines are
// dropped, since the tool reports each picture that fails in its own words.
//
// Threads: one reader thread forwards what is written to standard error, in order. The
// destructor puts standard error back and waits for the reader to forward the rest.
#pragma once

#include <string_view>
#include <thread>

namespace LuCli {

class StderrFilter
{
public:
    // Leaves standard error as it is when no pipe can be made.
    StderrFilter();
    ~StderrFilter();
    StderrFilter(const StderrFilter&) = delete;
    StderrFilter& operator=(const StderrFilter&) = delete;

    // What of a line (without its end) is forwarded: the line, or nothing of a library's
    // message but a line of the tool's that came after it.
    static std::string_view kept(std::string_view line);

private:
    void forward();

    int mSaved = -1; // the real standard error
    int mRead = -1;
    std::thread mReader;
};

} // namespace LuCli
