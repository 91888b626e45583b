// A control that holds others and owns them.
//
// AddControl takes ownership of a constructed control on success (it then calls the child's
// OnInitializing; a failure there refuses the child, which stays the caller's to delete). A
// control is in one container at most. RemoveControl and RemoveAllControls call OnTerminating
// and delete; so does the container's own end, children in the order they were added.
#pragma once

#include "platform/ui/Control.h"

namespace Osp::Ui {

class Container : public Control
{
public:
    Container();
    ~Container() override;

    // E_INVALID_ARG for an unconstructed control or this one, E_INVALID_STATE when the control
    // is already in a container; OnInitializing's failure is passed on.
    virtual Base::result AddControl(const Control& control);
    // E_OBJ_NOT_FOUND when the control is not a child here.
    virtual Base::result RemoveControl(const Control& control);
    Base::result RemoveControl(int index);
    virtual void RemoveAllControls();

    int GetControlCount() const;
    Control* GetControl(int index) const; // null with E_OUT_OF_RANGE
    // The first child of that name; `recursive` also searches the children's children, depth
    // first. Null with E_OBJ_NOT_FOUND.
    Control* GetControl(const Base::String& name, bool recursive = false) const;
    bool IsAncestorOf(const Control& control) const;

    // Layer-internal: forgets a child that is being deleted elsewhere.
    void DetachChild(const Control& control);

private:
    struct Children;
    std::unique_ptr<Children> mChildren;
};

} // namespace Osp::Ui
