// Layer-internal: the listeners of one kind that a control reports to, each once, in the
// order they were added.
#pragma once

#include <algorithm>
#include <vector>

namespace Osp::Ui {

template <typename L> class ListenerList
{
public:
    void Add(L& l)
    {
        if (!Contains(&l)) mList.push_back(&l);
    }
    void Remove(L& l) { mList.erase(std::remove(mList.begin(), mList.end(), &l), mList.end()); }
    bool Contains(const L* l) const
    {
        return std::find(mList.begin(), mList.end(), l) != mList.end();
    }
    // A copy, so that a listener may add or remove listeners while it is called.
    std::vector<L*> Snapshot() const { return mList; }

private:
    std::vector<L*> mList;
};

} // namespace Osp::Ui
