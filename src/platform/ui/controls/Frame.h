// The application's screen: it holds the forms and shows one of them, the current form.
//
// Adding a form does not change the current form, except that the first form added becomes
// current. The frame takes the size of the current form's orientation; popups and option menus
// lie over it.
#pragma once

#include "platform/ui/Container.h"

#include <memory>

namespace Osp::Ui::Controls {

class Form;

class Frame : public Container
{
public:
    Frame();
    ~Frame() override;

    Base::result Construct();
    // Forms only (E_INVALID_ARG for any other control).
    Base::result AddControl(const Control& control) override;
    // E_INVALID_ARG unless the form is a child of this frame.
    Base::result SetCurrentForm(const Form& form);
    Form* GetCurrentForm() const; // null when there is none

    // Layer-internal: the screen's owner (the desktop window) follows the frame through this.
    struct State;
    State& GetState() const { return *mState; }

private:
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
