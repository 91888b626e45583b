// The platform's array-backed IList.
#pragma once

#include "platform/base/IList.h"

#include <vector>

namespace Osp::Base::Collection {

class ArrayList : public IList
{
public:
    ArrayList() = default;
    ArrayList(const ArrayList&) = delete;
    ArrayList& operator=(const ArrayList&) = delete;
    ~ArrayList() override = default; // deletes no element, see IList

    // Reserves room for `capacity` elements; a negative capacity is E_INVALID_ARG.
    result Construct(int capacity = 10);

    int GetCount() const override { return static_cast<int>(mItems.size()); }
    Object* GetAt(int index) const override;
    result Add(Object* element) override;
    result InsertAt(Object* element, int index) override;
    result SetAt(Object* element, int index, bool deallocate = false) override;
    result RemoveAt(int index, bool deallocate = false) override;
    void RemoveAll(bool deallocate = false) override;
    int IndexOf(const Object& element) const override;

private:
    std::vector<Object*> mItems;
};

} // namespace Osp::Base::Collection
