/*
 * Runs the current executable again through posix_spawn, with two pipes between the processes:
 * marker bytes come up from the child, release bytes go down to it. The child's functions use
 * fixed descriptor numbers, and an environment variable decides whether they touch them. In the
 * parent, readSome gathers markers for every wait, and WaitForExit takes the end of the marker
 * pipe as the child's end. Reaping clears mPid, which the other methods test before they signal or
 * wait.
 */
#include "support/KilledChild.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace KilledChild {

namespace {

// The child's ends of the marker and release pipes are always these descriptors; the variable
// says they are open.
constexpr int CHILD_MARKER_FD = 3;
constexpr int CHILD_RELEASE_FD = 4;
constexpr const char* MARKER_FD_VARIABLE = "VERBELO_MARKER_FD";

int markerFd()
{
    // Looked up once: the first call settles for the whole process whether it is a child.
    static const int fd = std::getenv(MARKER_FD_VARIABLE) ? CHILD_MARKER_FD : -1;
    return fd;
}

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative timeout as "wait for ever".
    return left > 0 ? int(left) : 0;
}

} // namespace

void Mark(char marker)
{
    const int fd = markerFd();
    if (fd < 0) return;
    while (write(fd, &marker, 1) < 0 && errno == EINTR) {
    }
}

void AwaitKill(char marker)
{
    if (markerFd() < 0) std::abort();
    Mark(marker);
    // pause returns after a handled signal, so one call would not hold the thread until the kill.
    for (;;) pause();
}

void AwaitRelease(char marker)
{
    if (markerFd() < 0) std::abort();
    Mark(marker);
    char byte;
    // A handled signal only interrupts the wait, which then resumes; a release byte or the end of
    // the pipe finishes it.
    while (read(CHILD_RELEASE_FD, &byte, 1) < 0 && errno == EINTR) {
    }
}

Child::Child(const std::string& filter, const char* variable, const std::string& value,
             const std::string& logFile, const std::string& tmpDir)
    : mLogFile(logFile)
{
    int ends[2], release[2];
    // Close-on-exec keeps the parent's ends out of the child. With its own copy of the release
    // pipe's write end, the child would never see that pipe end when the parent goes.
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    mMarkerFd = ends[0];
    // Never the child's own numbers, so that the duplications below always clear close-on-exec.
    const int writeEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, CHILD_RELEASE_FD + 10);
    close(ends[1]);
    if (writeEnd < 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(writeEnd);
        return;
    }
    mReleaseFd = release[1];
    const int readEnd = fcntl(release[0], F_DUPFD_CLOEXEC, CHILD_RELEASE_FD + 10);
    close(release[0]);

    std::filesystem::create_directories(tmpDir);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filterArg = "--gtest_filter=" + filter;
    std::vector<std::string> env;
    // The child runs its one test whatever shard the parent is.
    const std::string replaced[] = {std::string(variable) + "=",
                                    "TMPDIR=",
                                    std::string(MARKER_FD_VARIABLE) + "=",
                                    "GTEST_SHARD_INDEX=",
                                    "GTEST_TOTAL_SHARDS=",
                                    "GTEST_SHARD_STATUS_FILE="};
    // Old values are dropped before the new ones are added, since a lookup could find the first of
    // two entries. The "=" in each prefix spares longer names that merely begin alike.
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        for (const std::string& prefix : replaced)
            keep = keep && !std::string(*e).starts_with(prefix);
        if (keep) env.emplace_back(*e);
    }
    env.push_back(std::string(variable) + "=" + value);
    env.push_back("TMPDIR=" + tmpDir);
    env.push_back(std::string(MARKER_FD_VARIABLE) + "=" + std::to_string(CHILD_MARKER_FD));
    std::vector<char*> envp;
    // Pointers are taken only once env is complete: a later push_back could move the strings and
    // leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(filterArg.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in order, so descriptor 1 is already the log here. Sharing one open file
    // gives both streams one write position, and neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, CHILD_MARKER_FD);
    if (readEnd >= 0) posix_spawn_file_actions_adddup2(&actions, readEnd, CHILD_RELEASE_FD);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        mPid = pid;
        mStarted = true;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Only the child writes markers: the pipe ends when it dies.
    close(writeEnd);
    if (readEnd >= 0) close(readEnd);
}

Child::~Child()
{
    if (mPid > 0) Kill();
    if (mMarkerFd >= 0) close(mMarkerFd);
    if (mReleaseFd >= 0) close(mReleaseFd);
}

// True also covers a timeout or an interrupted call: it means only that the pipe has not ended, so
// callers check their own deadline.
bool Child::readSome(int timeoutMs)
{
    if (mMarkerFd < 0) return false;
    pollfd p{mMarkerFd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[64];
    const ssize_t n = read(mMarkerFd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    mMarkers.append(buffer, std::size_t(n));
    return true;
}

bool Child::WaitFor(char marker, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Markers are kept after a match, so one read earlier counts at once: with "ab" gathered,
    // waiting for 'a' returns true without reading.
    while (mMarkers.find(marker) == std::string::npos) {
        if (msLeft(deadline) == 0 || !readSome(msLeft(deadline))) return false;
    }
    return true;
}

void Child::Kill()
{
    if (mPid <= 0) return;
    ::kill(mPid, SIGKILL);
    reap();
    // Whatever the child wrote before it died is still in the pipe.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The time limit matters if a process started by the child still holds the write end, as the
    // pipe then outlives the child.
    while (msLeft(deadline) > 0 && readSome(msLeft(deadline))) {
    }
}

void Child::Signal(int signal)
{
    if (mPid > 0) ::kill(mPid, signal);
}

// The byte stays in the pipe, so a release sent before the child reaches AwaitRelease lets it
// straight through. SIGPIPE stays ignored in the parent afterwards.
void Child::Release()
{
    // A child that has ended already has closed its end: the write then fails, quietly.
    signal(SIGPIPE, SIG_IGN);
    const char byte = 1;
    if (mReleaseFd >= 0) (void)!write(mReleaseFd, &byte, 1);
}

bool Child::WaitForExit(int timeoutMs)
{
    if (mPid <= 0) return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (readSome(msLeft(deadline))) {
        // On timeout mPid is kept, so the caller can wait again or kill.
        if (msLeft(deadline) == 0) return false;
    }
    reap();
    return true;
}

void Child::reap()
{
    int status = 0;
    while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
    }
    mKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Once reaped, the number may go to another process, which a later signal would hit.
    mPid = -1;
}

std::string Child::Log() const
{
    std::ifstream in(mLogFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace KilledChild
