// What the application asks of each of its forms: build the window once, then leave and enter
// it as switch requests come.
//
// A form that posts a switch request (event FORM_SWITCH_EVENT to the application) sets its
// switch lock and ignores soft keys and menu commands until it is switched on again; a new
// form is locked until its first switchOn.
//
// Threads: main thread.
#pragma once

#include "platform/base/String.h"

class LuFormSwitcher
{
public:
    // The user event that asks the application to switch forms. Its list: the sender's form
    // name, the target's name (empty: the form shown before) and optionally an argument for
    // the target's switchOn; the application owns and deletes it.
    static constexpr long FORM_SWITCH_EVENT = 13200619;

    virtual ~LuFormSwitcher() = default;

    // Builds the form's window and names it `name`; called once, right after creation.
    virtual bool constructForm(const Osp::Base::String& name) = 0;
    // The form is about to be hidden.
    virtual void switchOff() = 0;
    // The form is about to become current; `arg` is the request's argument, empty for none.
    virtual void switchOn(const Osp::Base::String& arg) = 0;

    void setSwitchLock(bool locked) { mSwitchLock = locked; }
    bool getSwitchLock() const { return mSwitchLock; }

    // Posts the switch request (from, to, and `arg` unless it is null) to the application and
    // locks this form; false, and unlocked, when the request could not be posted.
    bool postFormSwitch(const Osp::Base::String& from, const Osp::Base::String& to,
                        const Osp::Base::String* arg = nullptr);

protected:
    bool mSwitchLock = true;
};
