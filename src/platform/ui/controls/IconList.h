// A scrolling grid of icons with captions. Cells are the item size plus the caption beneath;
// the columns spread over the width. A finger that moves scrolls the grid; a tap (press and
// release without scrolling) on an item reports (index, item id, ITEM_SELECTED) to the item
// listeners. An empty grid shows its empty-list text. The keyboard has an item of its own, the
// focused one, framed on the screen; choosing it reports it as a tap does.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Control.h"

#include <memory>

namespace Osp::Ui::Controls {

enum IconListStyle
{
    ICON_LIST_STYLE_NORMAL = 0,
};

class IconList : public Control
{
public:
    IconList();
    ~IconList() override;

    // Item sizes must be positive (E_INVALID_ARG).
    Base::result Construct(const Graphics::Rectangle& rect, IconListStyle style, int itemWidth,
                           int itemHeight);

    // The list keeps copies of the texts and pictures; null ones leave the item without.
    Base::result AddItem(const Base::String* text, const Graphics::Bitmap* normalBitmap,
                         const Graphics::Bitmap* focusedBitmap = nullptr, int itemId = -1);
    // E_OUT_OF_RANGE for an index that does not exist.
    Base::result SetItemAt(int index, const Base::String* text,
                           const Graphics::Bitmap* normalBitmap,
                           const Graphics::Bitmap* focusedBitmap, int itemId = -1);
    Base::result RemoveItemAt(int index);
    Base::result RemoveAllItems();
    int GetItemCount() const;
    int GetItemIdAt(int index) const; // -1 for an index that does not exist
    Base::String GetItemTextAt(int index) const;

    void SetItemTextSize(int size);
    void SetItemTextColor(const Graphics::Color& color);
    void SetTextOfEmptyList(const Base::String& text);
    void SetBackgroundColor(const Graphics::Color& color);
    void AddItemEventListener(IItemEventListener& listener);
    void RemoveItemEventListener(IItemEventListener& listener);

    // Where an item lies now, in the list's coordinates (after scrolling).
    Graphics::Rectangle GetItemBounds(int index) const;
    int GetScrollPosition() const; // logical pixels scrolled down

    // The focused item, -1 for none (the start, and again after the items are replaced). A
    // move goes by columns and rows, from none to the first item in view, stops at the first
    // and the last item and scrolls the item into view; false for an empty grid.
    bool MoveFocus(int columns, int rows);
    int GetFocusIndex() const;
    // Reports the focused item as a tap on it does; false with none.
    bool ChooseFocused();

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
