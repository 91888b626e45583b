/*
 * Lays out, paints and scrolls a grid of captioned icons, and posts an item event when one is
 * tapped or chosen by key. No positions are stored: painting, hit testing and focus moves all
 * derive them from the width, the item sizes and the scroll offset through CellOf, so they cannot
 * disagree. Pressed and focused items are kept as indexes, which the methods that remove items
 * must correct. Construct installs the paint, touch and relayout hooks that work on this shared
 * state.
 */
#include "platform/ui/controls/IconList.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ActionPost.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Look.h"

#include <cstdlib>
#include <vector>

namespace Osp::Ui::Controls {

using Base::result;
using Graphics::Rectangle;

namespace {
// Three 76-pixel icons fit across the 240-pixel screen.
constexpr int MIN_GAP = 3;
// Applied both above and below the caption line.
constexpr int CAPTION_PADDING = 4;
constexpr int DRAG_THRESHOLD = 6; // logical pixels a finger may wander and still tap
constexpr int DEFAULT_TEXT_SIZE = 12;
constexpr int FOCUS_LINE = 2; // logical width of the focused item's frame
} // namespace

struct IconList::State
{
    struct Item
    {
        Base::String text;
        QImage normal;
        // Painted while the item is pressed, not while it has the keyboard focus.
        QImage focused;
        int id = -1;
    };

    int itemWidth = 1;
    int itemHeight = 1;
    int textSize = DEFAULT_TEXT_SIZE;
    Graphics::Color textColor = Graphics::Color::COLOR_WHITE;
    Graphics::Color background = Graphics::Color::COLOR_BLACK;
    Base::String emptyText;
    std::vector<Item> items;
    ListenerList<IItemEventListener> listeners;
    // Logical pixels by which the content is moved up; CellOf subtracts it.
    int scroll = 0;
    // Where the finger went down and the scroll at that moment. A drag is measured from these two,
    // so rounding or missed moves do not add up.
    int pressY = 0;
    int pressScroll = 0;
    bool dragging = false;
    int pressedIndex = -1;
    int focusIndex = -1;

    // Each column needs its icon and one gap, plus one gap at the edge: 240 wide with 76-pixel
    // icons gives 237 / 79 = 3. A list narrower than one icon still gets one column, which keeps
    // the divisions by this value valid.
    int Columns(int width) const { return std::max(1, (width - MIN_GAP) / (itemWidth + MIN_GAP)); }
    // Shares the left-over width among the columns and both edges: three 60-pixel icons in 240
    // leave 60, so 60 / 4 = 15 each.
    int Gap(int width) const
    {
        const int c = Columns(width);
        return std::max(0, (width - c * itemWidth) / (c + 1));
    }
    // The distance from one row to the next: 76-pixel icons with size 12 text and a gap of 3 give
    // 76 + 12 + 8 + 3 = 99.
    int RowHeight(int width) const
    {
        return itemHeight + textSize + 2 * CAPTION_PADDING + Gap(width);
    }
    int ContentHeight(int width) const
    {
        // Rounds up, so a part-filled row counts: 7 items in 3 columns are (7 + 2) / 3 = 3 rows.
        const int rows = (int(items.size()) + Columns(width) - 1) / Columns(width);
        return Gap(width) + rows * RowHeight(width);
    }
    // Rows fill from left to right. With the sizes above, index 4 is column 1 of row 1, at x = 3 +
    // 79 = 82 and y = 3 + 99 = 102 less the scroll.
    Rectangle CellOf(int index, int width) const
    {
        const int c = Columns(width), gap = Gap(width);
        return Rectangle(gap + (index % c) * (itemWidth + gap),
                         gap + (index / c) * RowHeight(width) - scroll, itemWidth,
                         itemHeight + textSize + 2 * CAPTION_PADDING);
    }
    // Takes a point in the list's own coordinates; one in a gap or past the last item gives -1.
    int IndexAt(const Graphics::Point& p, int width) const
    {
        for (int i = 0; i < int(items.size()); ++i)
            if (CellOf(i, width).Contains(p)) return i;
        return -1;
    }
    void ClampScroll(int width, int height)
    {
        // Content 300 high in a view of 250 scrolls from 0 to 50; content that fits stays at 0.
        scroll = std::clamp(scroll, 0, std::max(0, ContentHeight(width) - height));
    }
};

IconList::IconList() : mState(std::make_unique<State>()) {}

IconList::~IconList() = default;

result IconList::Construct(const Rectangle& rect, IconListStyle, int itemWidth, int itemHeight)
{
    if (itemWidth <= 0 || itemHeight <= 0) return Base::Report(Base::E_INVALID_ARG);
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    mState->itemWidth = itemWidth;
    mState->itemHeight = itemHeight;
    // The state lives on the heap for as long as the list, so the hooks can hold its bare address.
    State* s = mState.get();
    impl.paintLook = [s, &impl](QPainter& p, const QRect& r) {
        const int scale = Screen::GetScale();
        const int w = impl.bounds.width;
        p.fillRect(r, Look::ToQColor(s->background));
        if (s->items.empty()) {
            Look::DrawText(p, r, Base::ToQString(s->emptyText), s->textSize,
                           Look::ToQColor(s->textColor), Qt::AlignCenter | Qt::TextWordWrap);
            return;
        }
        for (int i = 0; i < int(s->items.size()); ++i) {
            const QRect cell = Screen::ToPhysical(s->CellOf(i, w));
            if (!cell.intersects(r)) continue;
            const State::Item& item = s->items[i];
            // Without a focused picture a pressed item keeps its normal one; the light wash below
            // marks the press in either case.
            const QImage& icon =
                i == s->pressedIndex && !item.focused.isNull() ? item.focused : item.normal;
            const QRect iconRect(cell.left(), cell.top(), s->itemWidth * scale,
                                 s->itemHeight * scale);
            Look::DrawImage(p, iconRect, icon);
            if (i == s->pressedIndex) p.fillRect(iconRect, QColor(255, 255, 255, 60));
            if (i == s->focusIndex) {
                p.setPen(QPen(Look::BUTTON_PRESSED, FOCUS_LINE * scale));
                p.setBrush(Qt::NoBrush);
                // The pen is centred on its line, so moving the line out by half the pen width
                // keeps the frame off the icon.
                p.drawRect(iconRect.adjusted(-FOCUS_LINE * scale / 2, -FOCUS_LINE * scale / 2,
                                             FOCUS_LINE * scale / 2, FOCUS_LINE * scale / 2));
            }
            // A caption may reach a quarter of the icon width past each side: 76-pixel icons get
            // 114 pixels of text.
            const QRect caption(cell.left() - s->itemWidth / 4 * scale, iconRect.bottom() + 1,
                                cell.width() + s->itemWidth / 2 * scale,
                                cell.bottom() - iconRect.bottom());
            Look::DrawText(p, caption, Base::ToQString(item.text), s->textSize,
                           Look::ToQColor(s->textColor), Qt::AlignHCenter | Qt::AlignVCenter);
        }
    };
    impl.touchBehaviour = [this, s, &impl](TouchStatus status, const Graphics::Point& at) {
        const int w = impl.bounds.width, h = impl.bounds.height;
        switch (status) {
        case TOUCH_PRESSED:
            s->pressY = at.y;
            s->pressScroll = s->scroll;
            s->dragging = false;
            s->pressedIndex = s->IndexAt(at, w);
            break;
        case TOUCH_MOVED:
            // Stays set until the next press, so a finger that returns to its start does not
            // become a tap.
            if (std::abs(at.y - s->pressY) > DRAG_THRESHOLD) s->dragging = true;
            if (s->dragging) {
                // Drops the highlight, and with it the chance of a tap.
                s->pressedIndex = -1;
                // The content follows the finger: pressed at y 100 and moved to 60, the scroll
                // grows by 40.
                s->scroll = s->pressScroll - (at.y - s->pressY);
                s->ClampScroll(w, h);
            }
            break;
        case TOUCH_RELEASED:
            // A tap counts only if the finger lifts over the item it pressed. The test for 0 comes
            // first because a press in a gap leaves -1.
            if (!s->dragging && s->pressedIndex >= 0 && s->pressedIndex == s->IndexAt(at, w))
                PostItemEvent(*this, s->listeners, s->pressedIndex, s->items[s->pressedIndex].id,
                              ITEM_SELECTED);
            s->pressedIndex = -1;
            break;
        default:
            break;
        }
        impl.Update();
    };
    // A larger view or fewer rows lowers the furthest scroll position.
    impl.relayout = [s, &impl] { s->ClampScroll(impl.bounds.width, impl.bounds.height); };
    return r;
}

namespace {
// A null image stands for no picture, which the painting tests for.
QImage imageOrNone(const Graphics::Bitmap* b)
{
    return b ? Look::ImageOf(*b) : QImage();
}
} // namespace

result IconList::AddItem(const Base::String* text, const Graphics::Bitmap* normalBitmap,
                         const Graphics::Bitmap* focusedBitmap, int itemId)
{
    mState->items.push_back({text ? *text : Base::String(), imageOrNone(normalBitmap),
                             imageOrNone(focusedBitmap), itemId});
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

result IconList::SetItemAt(int index, const Base::String* text,
                           const Graphics::Bitmap* normalBitmap,
                           const Graphics::Bitmap* focusedBitmap, int itemId)
{
    if (index < 0 || index >= GetItemCount()) return Base::Report(Base::E_OUT_OF_RANGE);
    // Replaces the whole item: a null text or picture clears the old one, and an omitted id
    // becomes -1.
    mState->items[index] = {text ? *text : Base::String(), imageOrNone(normalBitmap),
                            imageOrNone(focusedBitmap), itemId};
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

result IconList::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) return Base::Report(Base::E_OUT_OF_RANGE);
    mState->items.erase(mState->items.begin() + index);
    // Later items move down by one, so a press in progress could otherwise report the wrong item.
    mState->pressedIndex = -1;
    // The index stays put unless it falls off the end: with focus on 4 of five items it becomes 3,
    // and removing the only item gives -1, no focus.
    mState->focusIndex = std::min(mState->focusIndex, GetItemCount() - 1);
    // Not a plain Update, since fewer rows can leave the scroll beyond the new end and the
    // clamping sits in the relayout hook.
    GetImpl().ApplyGeometry();
    return Base::Report(Base::E_SUCCESS);
}

result IconList::RemoveAllItems()
{
    mState->items.clear();
    mState->scroll = 0;
    mState->pressedIndex = -1;
    mState->focusIndex = -1;
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

int IconList::GetItemCount() const
{
    return int(mState->items.size());
}

int IconList::GetItemIdAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? mState->items[index].id : -1;
}

Base::String IconList::GetItemTextAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? mState->items[index].text : Base::String();
}

void IconList::SetItemTextSize(int size)
{
    // Zero and negative sizes are ignored. The size is part of the row height, so a change moves
    // every row after the first.
    if (size > 0) mState->textSize = size;
    GetImpl().ApplyGeometry();
}

void IconList::SetItemTextColor(const Graphics::Color& color)
{
    mState->textColor = color;
    GetImpl().Update();
}

void IconList::SetTextOfEmptyList(const Base::String& text)
{
    mState->emptyText = text;
    GetImpl().Update();
}

void IconList::SetBackgroundColor(const Graphics::Color& color)
{
    mState->background = color;
    GetImpl().Update();
}

void IconList::AddItemEventListener(IItemEventListener& listener)
{
    mState->listeners.Add(listener);
}

void IconList::RemoveItemEventListener(IItemEventListener& listener)
{
    mState->listeners.Remove(listener);
}

Rectangle IconList::GetItemBounds(int index) const
{
    // An impossible rectangle marks a bad index; a valid item scrolled out of view still gets its
    // true place, perhaps with a negative y.
    if (index < 0 || index >= GetItemCount()) return Rectangle(-1, -1, -1, -1);
    return mState->CellOf(index, GetWidth());
}

int IconList::GetScrollPosition() const
{
    return mState->scroll;
}

bool IconList::MoveFocus(int columns, int rows)
{
    State& s = *mState;
    const int count = GetItemCount(), w = GetWidth(), h = GetHeight();
    if (count == 0) return false;
    if (s.focusIndex < 0) {
        // The first call only places the focus and ignores the direction. It takes the first item
        // whose top is not cut off, or the last item if there is none.
        int first = 0;
        while (first < count - 1 && s.CellOf(first, w).y < 0) ++first;
        s.focusIndex = first;
    } else {
        // Moves run along the index, so a step right from the end of a row lands on the next row.
        // With 3 columns and 7 items, one row down from 5 would be 8 and stops at 6.
        s.focusIndex = std::clamp(s.focusIndex + columns + rows * s.Columns(w), 0, count - 1);
    }
    // Measured after scrolling, so the overhang is the amount to scroll: a cell at y 201 and 96
    // high in a view of 250 adds 47.
    const Rectangle cell = s.CellOf(s.focusIndex, w);
    if (cell.y < 0)
        s.scroll += cell.y;
    else if (cell.y + cell.height > h)
        s.scroll += cell.y + cell.height - h;
    s.ClampScroll(w, h);
    GetImpl().Update();
    return true;
}

int IconList::GetFocusIndex() const
{
    return mState->focusIndex;
}

bool IconList::ChooseFocused()
{
    const int i = mState->focusIndex;
    // Needs no item in view: a focused item that was scrolled away can still be chosen.
    if (i < 0 || i >= GetItemCount()) return false;
    PostItemEvent(*this, mState->listeners, i, mState->items[i].id, ITEM_SELECTED);
    return true;
}

} // namespace Osp::Ui::Controls
