// A list of platform objects held by pointer.
//
// Ownership: a list never deletes an element by itself. The calls that take `deallocate`
// delete the elements they remove when it is true; the destructor deletes none. Whoever owns
// a list that carries new objects (an event's list, say) empties it with RemoveAll(true).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"

namespace Osp::Base::Collection {

class IList : public Object
{
public:
    virtual int GetCount() const = 0;
    // Out of range: null with E_OUT_OF_RANGE as the last result.
    virtual Object* GetAt(int index) const = 0;
    virtual result Add(Object* element) = 0;
    virtual result InsertAt(Object* element, int index) = 0;
    virtual result SetAt(Object* element, int index, bool deallocate = false) = 0;
    virtual result RemoveAt(int index, bool deallocate = false) = 0;
    virtual void RemoveAll(bool deallocate = false) = 0;
    // First index whose element Equals the given one, or -1.
    virtual int IndexOf(const Object& element) const = 0;
    bool Contains(const Object& element) const { return IndexOf(element) >= 0; }
};

} // namespace Osp::Base::Collection
