// Layer-internal: action and item events reach their listeners after the callback that caused
// them, queued on the source's widget, so that a control deleted meanwhile reports nothing and
// a listener may delete the source.
#pragma once

#include "platform/ui/ControlImpl.h"
#include "platform/ui/ListenerList.h"

namespace Osp::Ui {

void PostAction(const Control& source, const ListenerList<IActionEventListener>& listeners,
                int actionId);
void PostItemEvent(const Control& source, const ListenerList<IItemEventListener>& listeners,
                   int index, int itemId, ItemStatus status);

} // namespace Osp::Ui
