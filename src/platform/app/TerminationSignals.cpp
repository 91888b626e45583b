/*
 * Carries a signal from its handler to the main loop through a pipe, whose write end sits in the
 * file-wide wakeFd because a signal handler receives no object pointer.
 */
#include "platform/app/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Osp::App {

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int SIGNAL_COUNT = int(sizeof SIGNALS / sizeof SIGNALS[0]);

// The write end for the handler; only async-signal-safe work happens there.
volatile sig_atomic_t wakeFd = -1;
struct sigaction previous[SIGNAL_COUNT];

extern "C" void onTerminationSignal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const char byte = 1;
    if (wakeFd >= 0) (void)!::write(wakeFd, &byte, 1); // a full pipe already wakes the loop
    errno = savedErrno;
}

} // namespace

bool TerminationSignals::Install()
{
    // Both ends are non-blocking: the handler cannot stall on a full pipe, and the read in Drain
    // fails once the pipe is empty instead of hanging the loop.
    if (mInstalled || ::pipe2(mPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeFd = mPipe[1];
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        if (::sigaction(SIGNALS[i], &action, &previous[i]) != 0) {
            while (i-- > 0) ::sigaction(SIGNALS[i], &previous[i], nullptr);
            return false;
        }
    }
    mInstalled = true;
    return true;
}

void TerminationSignals::Drain()
{
    char bytes[64];
    while (::read(mPipe[0], bytes, sizeof bytes) > 0) {
    }
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go back before the pipe closes, so a signal arriving later does not write to a
    // closed descriptor.
    if (mInstalled)
        for (int i = 0; i < SIGNAL_COUNT; ++i) ::sigaction(SIGNALS[i], &previous[i], nullptr);
    wakeFd = -1;
    for (int fd : mPipe)
        if (fd >= 0) ::close(fd);
}

} // namespace Osp::App
