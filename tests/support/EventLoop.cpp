#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>

namespace EventLoop {

void Ensure()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "verbelo-test";
    static char* argv[] = {name, nullptr};
    // A GUI application (on the offscreen platform) so that fonts and painting work too.
    static QGuiApplication app(argc, argv);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    Ensure();
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace EventLoop
