// A test that kills its own program at chosen moments: the test program runs one of its own
// tests again as a child process (a gtest filter, and an environment variable that tells that
// test it is the child and what to do), hears how far the child got as single marker bytes on
// a pipe, and ends it with SIGKILL, which no program can catch or tidy up after, or sends it
// another signal while the child waits at its point and then lets the child go on.
//
// Threads: Mark and AwaitKill may be called on any thread of the child; a Child is used on
// one thread of the parent.
#pragma once

#include <string>
#include <sys/types.h>

namespace KilledChild {

// In the child: tells the parent it got here. Nothing in a program that is not a child.
void Mark(char marker);
// In the child: tells the parent to kill it now and waits for the kill, so that nothing after
// this point runs on this thread.
[[noreturn]] void AwaitKill(char marker);
// In the child: tells the parent it got here and waits until the parent releases it (or
// ends), so that a signal the parent sends meanwhile lands at this point.
void AwaitRelease(char marker);

class Child
{
public:
    // Starts this test program again with `filter` and `variable`=`value` in its environment;
    // its output goes to `logFile`, its temporary files under `tmpDir`.
    Child(const std::string& filter, const char* variable, const std::string& value,
          const std::string& logFile, const std::string& tmpDir);
    // Kills and reaps a child still running.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return mStarted; }
    // Reads markers until `marker` comes (true), or the child ends or `timeoutMs` passes.
    bool WaitFor(char marker, int timeoutMs);
    // SIGKILL now; then reaps the child and reads every marker it wrote before it died.
    void Kill();
    // Sends `signal` to the child, which goes on running.
    void Signal(int signal);
    // Lets a child waiting in AwaitRelease go on.
    void Release();
    // Waits for the child to end by itself (true), reading its markers meanwhile.
    bool WaitForExit(int timeoutMs);

    // Every marker read so far, in order.
    const std::string& Markers() const { return mMarkers; }
    // After the end: whether SIGKILL ended it, and its exit code otherwise.
    bool Killed() const { return mKilled; }
    int ExitCode() const { return mExitCode; }
    // What the child wrote on its standard output and error.
    std::string Log() const;

private:
    // Reads what is there within `timeoutMs`; false at the end of the pipe.
    bool readSome(int timeoutMs);
    void reap();

    pid_t mPid = -1; // until reaped
    bool mStarted = false;
    int mMarkerFd = -1;
    int mReleaseFd = -1; // the parent's end of the pipe AwaitRelease reads
    std::string mLogFile;
    std::string mMarkers;
    bool mKilled = false;
    int mExitCode = -1;
};

} // namespace KilledChild
