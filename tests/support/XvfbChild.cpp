/*
 * Runs a test in a second process: the first one starts its own executable again under xvfb-run,
 * narrowed by a gtest filter, and the copy carries out the test's steps. Clicks and keys there
 * come from xdotool processes, each waited for before the call returns.
 */
#include "support/XvfbChild.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <filesystem>

namespace XvfbChild {

namespace {
const char* CHILD = "VERBELO_XVFB_CHILD";
}

Where RunUnderXvfb(const char* filter)
{
    // The copy inherits this variable, set below; without the check it would start itself again
    // without end.
    if (qEnvironmentVariableIsSet(CHILD)) return Where::Child;
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        return Where::Unavailable;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CHILD, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start("xvfb-run",
                {"-a", "-s", "-screen 0 800x900x24",
                 QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe")),
                 QString("--gtest_filter=") + filter});
    // Two minutes at most, then the parent's test fails.
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    return Where::Parent;
}

void Click(const QWidget& window, int x, int y)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", "--window", QString::number(window.winId()),
                              QString::number(x), QString::number(y), "click", "1"});
    xdotool.waitForFinished();
}

void Key(const QWidget& window, const char* action, const char* keys)
{
    // Through the server's keyboard (not sent to the window), as a person's keys arrive.
    QProcess xdotool;
    // With --sync, xdotool types only after the window has the focus, so no key goes elsewhere.
    xdotool.start("xdotool",
                  {"windowfocus", "--sync", QString::number(window.winId()), action, keys});
    xdotool.waitForFinished();
}

} // namespace XvfbChild
