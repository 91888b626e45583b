#include "support/EventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace EventLoop {

void Ensure()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "verbelo-test";
    static char* argv[] = {name, nullptr};
    // A widget application (on the offscreen platform), so that fonts, painting and the screen
    // layer all work. It is never destroyed: at exit, after Qt's own statics, its end would
    // touch what is gone.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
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
