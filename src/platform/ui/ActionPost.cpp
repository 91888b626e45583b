/*
 * Delivers control events to listeners from the event loop instead of inside the call that raised
 * them. Both public functions wrap their values in a small callable and hand it to one template,
 * which snapshots the listeners and queues delivery on the source's widget. A source without a
 * widget posts nothing.
 */
#include "platform/ui/ActionPost.h"

namespace Osp::Ui {

namespace {

// Calls `call` for each listener still registered when its turn comes, while the source lives.
template <typename L, typename F>
void postToListeners(const Control& source, const ListenerList<L>& listeners, F call)
{
    ControlWidget* widget = Control::Impl::Of(source).widget;
    if (!widget) return;
    QPointer<ControlWidget> guard(widget);
    const ListenerList<L>* live = &listeners; // lives as long as the source does
    QMetaObject::invokeMethod(
        widget,
        [guard, live, snapshot = listeners.Snapshot(), call, &source] {
            for (L* l : snapshot) {
                // Null once a listener has deleted the source, so it is tested before `live` and
                // `source` are touched, which would then dangle.
                if (!guard) return;
                if (live->Contains(l)) call(*l, source);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void PostAction(const Control& source, const ListenerList<IActionEventListener>& listeners,
                int actionId)
{
    postToListeners(source, listeners, [actionId](IActionEventListener& l, const Control& s) {
        l.OnActionPerformed(s, actionId);
    });
}

void PostItemEvent(const Control& source, const ListenerList<IItemEventListener>& listeners,
                   int index, int itemId, ItemStatus status)
{
    postToListeners(source, listeners,
                    [index, itemId, status](IItemEventListener& l, const Control& s) {
                        l.OnItemStateChanged(s, index, itemId, status);
                    });
}

} // namespace Osp::Ui
