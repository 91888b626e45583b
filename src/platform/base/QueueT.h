// The platform's first-in first-out queue of values, copied by value.
#pragma once

#include "platform/base/Result.h"

#include <deque>
#include <new>

namespace Osp::Base::Collection {

template <typename T> class QueueT
{
public:
    result Construct() { return E_SUCCESS; }

    int GetCount() const { return static_cast<int>(mItems.size()); }
    bool IsEmpty() const { return mItems.empty(); }

    result Enqueue(const T& value)
    {
        try {
            mItems.push_back(value);
        } catch (const std::bad_alloc&) {
            return E_OUT_OF_MEMORY;
        }
        return E_SUCCESS;
    }
    // Empty queue: E_INVALID_STATE and out unchanged.
    result Dequeue(T& out)
    {
        if (mItems.empty()) return E_INVALID_STATE;
        out = mItems.front();
        mItems.pop_front();
        return E_SUCCESS;
    }
    result Peek(T& out) const
    {
        if (mItems.empty()) return E_INVALID_STATE;
        out = mItems.front();
        return E_SUCCESS;
    }
    // Element `index` counted from the front, for walking the queue without emptying it.
    result GetAt(int index, T& out) const
    {
        if (index < 0 || std::size_t(index) >= mItems.size()) return E_OUT_OF_RANGE;
        out = mItems[std::size_t(index)];
        return E_SUCCESS;
    }
    void RemoveAll() { mItems.clear(); }

    bool operator==(const QueueT& other) const { return mItems == other.mItems; }
    bool operator!=(const QueueT& other) const { return mItems != other.mItems; }

private:
    std::deque<T> mItems;
};

} // namespace Osp::Base::Collection
