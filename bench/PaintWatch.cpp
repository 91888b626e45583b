/*
 * Delivers the outermost repaint event itself from an application-wide filter, so that control
 * returns here when the pass ends. Paint events nested in that delivery come through the same
 * filter and only note an accepted widget. Once `drawnAt` is set, later passes go through
 * untouched.
 */
#include "PaintWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

PaintWatch::PaintWatch(std::function<bool()> ready, std::function<bool(QWidget*)> isTarget)
    : mReady(std::move(ready)), mIsTarget(std::move(isTarget))
{
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    qApp->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::UpdateRequest && type != QEvent::Expose && type != QEvent::Paint)
        return false;
    if (mInPass) {
        if (mPassReady && type == QEvent::Paint && mIsTarget(qobject_cast<QWidget*>(object)))
            mPassPainted = true;
        return false;
    }
    if (drawnAt) return false;
    mInPass = true;
    mPassReady = mReady();
    mPassPainted = type == QEvent::Paint && mPassReady && mIsTarget(qobject_cast<QWidget*>(object));
    object->event(event); // the pass itself, so that its end can be taken
    mInPass = false;
    if (mPassReady && mPassPainted) drawnAt = std::chrono::steady_clock::now();
    // The receiver already had the event through the call above; false would deliver it a second
    // time.
    return true;
}
