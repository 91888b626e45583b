// A user event's list as its receiver owns it: whatever the receiver does not take out is
// deleted with the list.
#pragma once

#include "platform/base/IList.h"

#include <memory>

struct ReceivedListDeleter
{
    void operator()(Osp::Base::Collection::IList* list) const
    {
        list->RemoveAll(true);
        delete list;
    }
};
using ReceivedList = std::unique_ptr<Osp::Base::Collection::IList, ReceivedListDeleter>;

// Element `index` as a T; null when the list is null, shorter, or holds something else there.
template <class T> const T* itemAt(const Osp::Base::Collection::IList* list, int index)
{
    return list && index >= 0 && index < list->GetCount()
               ? dynamic_cast<const T*>(list->GetAt(index))
               : nullptr;
}
