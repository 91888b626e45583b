/*
 * Keeps an ordered list of child controls and ties each child's parent pointer, widget and
 * lifetime to it. Adding links the child and places its widget before OnInitializing runs.
 * Removing terminates the child's subtree, unlinks it and only then deletes it. Refused adds and
 * removals both unlink through DetachChild, which a control's destructor also uses.
 */
#include "platform/ui/Container.h"

#include "platform/base/Result.h"
#include "platform/ui/ControlImpl.h"

#include <algorithm>
#include <vector>

namespace Osp::Ui {

using Base::result;

struct Container::Children
{
    std::vector<Control*> list;
};

Container::Container() : mChildren(std::make_unique<Children>()) {}

Container::~Container()
{
    // Within a destructor this resolves to Container's own version, not a derived override. The
    // children must go while mChildren still exists.
    RemoveAllControls();
}

result Container::AddControl(const Control& control)
{
    auto& child = const_cast<Control&>(control);
    Impl& c = Impl::Of(child);
    if (!c.IsBuilt() || &child == this || !GetImpl().IsBuilt())
        return Base::Report(Base::E_INVALID_ARG);
    if (c.parent) return Base::Report(Base::E_INVALID_STATE);
    mChildren->list.push_back(&child);
    c.parent = this;
    c.widget->setParent(GetImpl().content);
    c.ApplyGeometry();
    c.ApplyVisibility();
    if (!c.initialized) {
        const result r = child.OnInitializing();
        if (Base::IsFailed(r)) {
            DetachChild(child);
            return Base::Report(r);
        }
        // Set only on success, so a refused child gets OnInitializing again at its next add.
        c.initialized = true;
    }
    return Base::Report(Base::E_SUCCESS);
}

result Container::RemoveControl(const Control& control)
{
    auto& list = mChildren->list;
    const auto it = std::find(list.begin(), list.end(), &control);
    if (it == list.end()) return Base::Report(Base::E_OBJ_NOT_FOUND);
    return RemoveControl(int(it - list.begin()));
}

result Container::RemoveControl(int index)
{
    auto& list = mChildren->list;
    if (index < 0 || index >= int(list.size())) return Base::Report(Base::E_OUT_OF_RANGE);
    Control* child = list[index];
    Impl::Of(*child).TerminateTree();
    // OnTerminating may have changed the list; the child is looked up again.
    DetachChild(*child);
    // The parent pointer is null by now, so the destructor does not detach a second time.
    delete child;
    return Base::Report(Base::E_SUCCESS);
}

void Container::RemoveAllControls()
{
    while (!mChildren->list.empty()) RemoveControl(0);
}

int Container::GetControlCount() const
{
    return int(mChildren->list.size());
}

Control* Container::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount()) {
        Base::Report(Base::E_OUT_OF_RANGE);
        return nullptr;
    }
    return mChildren->list[index];
}

Control* Container::GetControl(const Base::String& name, bool recursive) const
{
    // Direct children are all compared before any is searched inside, so a direct child wins over
    // a deeper namesake held by an earlier sibling.
    for (Control* c : mChildren->list)
        if (c->GetName() == name) return c;
    if (recursive)
        for (Control* c : mChildren->list)
            if (auto* inner = dynamic_cast<Container*>(c))
                if (Control* found = inner->GetControl(name, true)) return found;
    Base::Report(Base::E_OBJ_NOT_FOUND);
    return nullptr;
}

bool Container::IsAncestorOf(const Control& control) const
{
    for (Container* p = control.GetParent(); p; p = p->GetParent())
        if (p == this) return true;
    return false;
}

void Container::DetachChild(const Control& control)
{
    auto& list = mChildren->list;
    list.erase(std::remove(list.begin(), list.end(), &control), list.end());
    Impl& c = Impl::Of(control);
    c.parent = nullptr;
    if (c.widget) {
        // A Qt widget without a parent is a window of its own, hence hidden first. Unparenting
        // also keeps the container's widget from deleting it.
        c.widget->hide();
        c.widget->setParent(nullptr);
    }
}

} // namespace Osp::Ui
