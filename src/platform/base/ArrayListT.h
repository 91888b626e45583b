// The platform's typed array list of values (for the program: of `const String*` owned by the
// list's owner, who frees them; the list itself never deletes what its values point to).
#pragma once

#include "platform/base/Result.h"

#include <algorithm>
#include <new>
#include <vector>

namespace Osp::Base::Collection {

template <typename T> class ArrayListT
{
public:
    result Construct(int capacity = 10)
    {
        if (capacity < 0) return E_INVALID_ARG;
        return guard([&] { mItems.reserve(std::size_t(capacity)); });
    }

    int GetCount() const { return static_cast<int>(mItems.size()); }

    result GetAt(int index, T& out) const
    {
        if (!inRange(index)) return E_OUT_OF_RANGE;
        out = mItems[std::size_t(index)];
        return E_SUCCESS;
    }
    result SetAt(const T& value, int index)
    {
        if (!inRange(index)) return E_OUT_OF_RANGE;
        mItems[std::size_t(index)] = value;
        return E_SUCCESS;
    }
    result Add(const T& value) { return InsertAt(value, GetCount()); }
    result InsertAt(const T& value, int index)
    {
        if (index < 0 || index > GetCount()) return E_OUT_OF_RANGE;
        return guard([&] { mItems.insert(mItems.begin() + index, value); });
    }
    result RemoveAt(int index)
    {
        if (!inRange(index)) return E_OUT_OF_RANGE;
        mItems.erase(mItems.begin() + index);
        return E_SUCCESS;
    }
    void RemoveAll() { mItems.clear(); }
    // Gives back the storage beyond the current count.
    void Trim() { mItems.shrink_to_fit(); }

    int IndexOf(const T& value) const
    {
        auto it = std::find(mItems.begin(), mItems.end(), value);
        return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
    }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    // Stable sort with a "less than" predicate.
    template <typename Less> void Sort(Less less)
    {
        std::stable_sort(mItems.begin(), mItems.end(), less);
    }

private:
    bool inRange(int index) const { return index >= 0 && std::size_t(index) < mItems.size(); }
    template <typename F> static result guard(F f)
    {
        try {
            f();
        } catch (const std::bad_alloc&) {
            return E_OUT_OF_MEMORY;
        }
        return E_SUCCESS;
    }

    std::vector<T> mItems;
};

} // namespace Osp::Base::Collection
