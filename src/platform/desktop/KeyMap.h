// The program's own desktop keys, registered at start-up: a key that stands for one of a
// form's soft keys or option menu items, and a form that hears Space (or the middle mouse
// button) held down and let go. The window knows forms by name only; which action ids the
// keys stand for is the program's business.
//
// A key is written in its portable text ("Ctrl+S", "Delete", "Backspace", "1"); Shift does
// not count, so that keyboards that need it for a sign still reach it.
//
// Threads: main thread.
#pragma once

#include "platform/base/String.h"

#include <vector>

namespace Osp::Ui::Controls {
class Form;
}

namespace Osp::Desktop {

class KeyMap
{
public:
    // How the key reaches the form.
    enum class Via
    {
        // The soft key that carries the action id now presses, with the soft key's own checks
        // (there, enabled, the form shown); when no soft key carries it the key does nothing.
        SOFTKEY,
        // The option key's listeners hear the item's action id, as they hear the option key
        // that opens the menu: nothing while the form has no option key.
        MENU_ITEM,
    };

    struct Action
    {
        const char* keys;
        Base::String form; // the form's name
        Via via;
        int actionId;
    };

    using HoldHandler = void (*)(Ui::Controls::Form& form, bool down);
    struct Hold
    {
        Base::String form;
        HoldHandler handler;
    };

    // Replaces the whole map.
    static void Set(std::vector<Action> actions, std::vector<Hold> holds);

    // The action of `key` (a Qt key code) with the modifiers (Qt's bits) on the form of that
    // name; null when the program gave it none.
    static const Action* Find(int key, unsigned modifiers, const Base::String& form);
    // The form's hold handler; null when it has none.
    static HoldHandler FindHold(const Base::String& form);
};

} // namespace Osp::Desktop
