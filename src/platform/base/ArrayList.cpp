/*
 * Keeps Object pointers in a vector and reports bad indexes and failed allocations as result
 * codes, deleting an element only where the caller passes deallocate.
 */
#include "platform/base/ArrayList.h"

#include <new>

namespace Osp::Base::Collection {

namespace {
bool inRange(int index, std::size_t size)
{
    return index >= 0 && std::size_t(index) < size;
}
} // namespace

result ArrayList::Construct(int capacity)
{
    if (capacity < 0) return E_INVALID_ARG;
    try {
        mItems.reserve(std::size_t(capacity));
    } catch (const std::bad_alloc&) {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

Object* ArrayList::GetAt(int index) const
{
    // A stored element may itself be null; the last result tells that case from a bad index.
    if (!inRange(index, mItems.size())) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return mItems[std::size_t(index)];
}

result ArrayList::Add(Object* element)
{
    return InsertAt(element, GetCount());
}

result ArrayList::InsertAt(Object* element, int index)
{
    // An index equal to the count is allowed and appends, which Add relies on: with 3 elements, 0
    // to 3 pass and 4 is refused.
    if (index < 0 || std::size_t(index) > mItems.size()) return E_OUT_OF_RANGE;
    try {
        mItems.insert(mItems.begin() + index, element);
    } catch (const std::bad_alloc&) {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

result ArrayList::SetAt(Object* element, int index, bool deallocate)
{
    if (!inRange(index, mItems.size())) return E_OUT_OF_RANGE;
    Object*& slot = mItems[std::size_t(index)];
    // Storing the pointer that the slot already holds must not delete it, or the list would keep a
    // dangling pointer.
    if (deallocate && slot != element) delete slot;
    slot = element;
    return E_SUCCESS;
}

result ArrayList::RemoveAt(int index, bool deallocate)
{
    if (!inRange(index, mItems.size())) return E_OUT_OF_RANGE;
    Object* removed = mItems[std::size_t(index)];
    // The slot goes before the object does, so a destructor that looks at the list no longer finds
    // the dying element there.
    mItems.erase(mItems.begin() + index);
    if (deallocate) delete removed;
    return E_SUCCESS;
}

void ArrayList::RemoveAll(bool deallocate)
{
    // Detach first so that an element's destructor never sees a half-emptied list.
    std::vector<Object*> items;
    items.swap(mItems);
    if (deallocate)
        for (Object* o : items) delete o;
}

int ArrayList::IndexOf(const Object& element) const
{
    // Null slots are skipped; the stored element's own Equals decides the match.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] && mItems[i]->Equals(element)) return static_cast<int>(i);
    return -1;
}

} // namespace Osp::Base::Collection
