// The option key's menu: a list of items over the bottom of the screen, some with sub-items.
// Hidden until SetShowState(true) and Show. A tap on an item with sub-items opens them in its
// place; a tap on any other item closes the menu and reports the item's action id to the
// listeners; a tap outside the menu closes it and reports nothing. Showing it starts at the
// top level.
#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace Osp::Ui::Controls {

class OptionMenu : public Control
{
public:
    OptionMenu();
    ~OptionMenu() override;

    Base::result Construct(); // needs the frame (E_INVALID_STATE without one)

    Base::result AddItem(const Base::String& text, int actionId);
    // E_OUT_OF_RANGE for an item index that does not exist.
    Base::result AddSubItem(int mainIndex, const Base::String& text, int actionId);
    Base::result SetItemAt(int mainIndex, const Base::String& text, int actionId);
    Base::result RemoveItemAt(int mainIndex);
    Base::result RemoveAllItems();
    int GetItemCount() const;
    int GetSubItemCount(int mainIndex) const;         // -1 for an index that does not exist
    int GetItemIndexFromActionId(int actionId) const; // -1 when no item has it
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);

    // What the open menu shows: its rows, top first, and where each lies on the screen.
    int GetShownRowCount() const;
    Base::String GetShownRowText(int row) const;
    Graphics::Rectangle GetShownRowBounds(int row) const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
