// When the window has shown something: the end of the first repaint pass of the window that
// began with `ready` true and painted a widget that `isTarget` accepts.
//
// A repaint pass is the outermost update request, expose or paint event; its end is taken by
// running the pass inside the filter. So a figure that ends at `drawnAt` includes what a person
// waits for: the program's own drawing and the window showing it.
//
// Threads: main thread; the watch lives on the stack of the code that waits for it.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QEvent;
class QWidget;

class PaintWatch : public QObject
{
public:
    PaintWatch(std::function<bool()> ready, std::function<bool(QWidget*)> isTarget);
    ~PaintWatch() override;

    std::optional<std::chrono::steady_clock::time_point> drawnAt;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<bool()> mReady;
    std::function<bool(QWidget*)> mIsTarget;
    bool mInPass = false, mPassReady = false, mPassPainted = false;
};
