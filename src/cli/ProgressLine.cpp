/*
 * Keeps one status line on standard error by erasing it before each redraw, and remembers whether
 * a line is on screen so that clearing twice writes nothing.
 */
#include "cli/ProgressLine.h"

#include <cstdio>
#include <unistd.h>

namespace LuCli {

namespace {

// Long names keep their end, which tells the files apart.
constexpr std::size_t kMaxNameChars = 60;

} // namespace

void ProgressLine::show(int done, const std::string& current)
{
    if (!mEnabled) return;
    std::string name = current;
    // A name of 61 bytes becomes three dots and its last 57, so 60 in all.
    if (name.size() > kMaxNameChars) name = "..." + name.substr(name.size() - kMaxNameChars + 3);
    std::fprintf(stderr, "\r\033[K[%d/%d] %s", done, mTotal, name.c_str());
    std::fflush(stderr);
    mShown = true;
}

void ProgressLine::clear()
{
    if (!mShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    mShown = false;
}

bool ProgressLine::standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace LuCli
