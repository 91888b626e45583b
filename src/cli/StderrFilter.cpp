#include "cli/StderrFilter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace LuCli {

namespace {

// What libraries print by themselves; the tool's own lines begin with its name.
constexpr std::string_view kDropped[] = {"libpng error: ", "libpng warning: "};
constexpr std::string_view kOwnPrefix = "verbelo-cli: ";

void writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= std::size_t(n);
    }
}

} // namespace

std::string_view StderrFilter::kept(std::string_view line)
{
    // A library writes its message and its newline apart, so under parallel jobs a line of
    // the tool's may follow a library's message on the same line, and the newline come alone.
    for (std::string_view dropped : kDropped) {
        if (!line.starts_with(dropped)) continue;
        const std::size_t own = line.find(kOwnPrefix);
        return own == std::string_view::npos ? std::string_view() : line.substr(own);
    }
    return line;
}

StderrFilter::StderrFilter()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    ::close(fds[1]); // standard error is the pipe's only writer now
    mSaved = saved;
    mRead = fds[0];
    mReader = std::thread([this] { forward(); });
}

StderrFilter::~StderrFilter()
{
    if (mSaved < 0) return;
    std::fflush(stderr);
    // The pipe's last writer goes: the reader sees its end once it has forwarded everything.
    ::dup2(mSaved, STDERR_FILENO);
    mReader.join();
    ::close(mRead);
    ::close(mSaved);
}

void StderrFilter::forward()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(mRead, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, std::size_t(n));
        std::size_t start = 0;
        // A progress line ends in a carriage return and goes on at once as well.
        for (std::size_t end; (end = pending.find_first_of("\r\n", start)) != std::string::npos;
             start = end + 1) {
            const std::string_view line =
                kept(std::string_view(pending.data() + start, end - start));
            if (line.empty()) continue;
            writeAll(mSaved, line.data(), line.size());
            writeAll(mSaved, pending.data() + end, 1);
        }
        pending.erase(0, start);
    }
    // A last line without its end is forwarded as it is.
    const std::string_view rest = kept(pending);
    writeAll(mSaved, rest.data(), rest.size());
}

} // namespace LuCli
