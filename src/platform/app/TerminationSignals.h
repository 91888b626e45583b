// Termination signals (SIGTERM, SIGINT, SIGHUP) as a readable file descriptor, so that the main
// loop, not the signal handler, ends the program in order: the handler only writes a byte.
//
// Threads: made and destroyed on the main thread, one at a time; the handler runs on any.
#pragma once

namespace Osp::App {

class TerminationSignals
{
public:
    TerminationSignals() = default;
    ~TerminationSignals(); // puts the previous handlers back and closes the pipe
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Opens the pipe and installs the handlers; false (nothing installed) when either fails.
    bool Install();
    // The end to watch: readable once a signal has come.
    int ReadFd() const { return mPipe[0]; }
    // Empties the pipe, so that the next signal wakes the loop again.
    void Drain();

private:
    int mPipe[2] = {-1, -1};
    bool mInstalled = false;
};

} // namespace Osp::App
