/*
 * Runs a two-level menu whose layout, painting and touch handling are callbacks installed by
 * Construct over one shared State. All three ask State for the rows of the current level and so
 * agree on what is shown and where. A released touch on a row either switches to that item's
 * sub-items or hides the menu and posts the item's action to the listeners. Changes to the list of
 * top-level items return to the top level where an index could have gone stale, and lay the menu
 * out again when the number of rows may differ.
 */
#include "platform/ui/controls/OptionMenu.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Result.h"
#include "platform/ui/ActionPost.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/Look.h"

#include <vector>

namespace Osp::Ui::Controls {

using Base::result;
using Graphics::Rectangle;

namespace {
constexpr int ROW_HEIGHT = 34;
constexpr int MIN_ROW_HEIGHT = 18;
constexpr int TEXT_SIZE = 15;
constexpr int SIDE_MARGIN = 8;
} // namespace

struct OptionMenu::State
{
    // The same type serves both levels, but AddSubItem reaches only top-level items, so a
    // sub-item's own list stays empty.
    struct Item
    {
        Base::String text;
        int actionId = -1;
        std::vector<Item> subItems;
    };

    std::vector<Item> items;
    int openItem = -1; // the item whose sub-items are shown; -1 for the top level
    int pressedRow = -1;
    ListenerList<IActionEventListener> listeners;

    // The rows of the current level. An openItem outside the list falls back to the top level, so
    // the result refers to an existing vector; the reference is good only until the items change.
    const std::vector<Item>& Rows() const
    {
        return openItem >= 0 && openItem < int(items.size()) ? items[openItem].subItems : items;
    }
    // Logical height of one row: the menu's height shared among its rows, held between the two
    // limits. With a height of 340, 17 rows get 20 each, while 4 rows would get 85 and are held to
    // 34. An empty menu counts as one row, which avoids a division by zero.
    int RowHeight(const Control::Impl& impl) const
    {
        const int n = std::max(1, int(Rows().size()));
        return std::max(MIN_ROW_HEIGHT, std::min(ROW_HEIGHT, impl.bounds.height / n));
    }
};

OptionMenu::OptionMenu() : mState(std::make_unique<State>()) {}

OptionMenu::~OptionMenu() = default;

result OptionMenu::Construct()
{
    QWidget* screen = Screen::GetWidget();
    if (!screen) return Base::Report(Base::E_INVALID_STATE);
    Impl& impl = GetImpl();
    // This rectangle is provisional; the relayout callback derives position, width and height from
    // the screen and the rows.
    const result r = Base::Report(impl.Build(Rectangle(0, 0, Screen::PORTRAIT_WIDTH, ROW_HEIGHT)));
    if (Base::IsFailed(r)) return r;
    impl.layer = Layer::Menu;
    impl.shown = false;
    impl.widget->setParent(screen);
    State* s = mState.get();
    impl.relayout = [s, &impl] {
        // Just above the soft-key bar, as tall as its rows, squeezed to fit the screen.
        QWidget* parent = impl.widget->parentWidget();
        const int scale = Screen::GetScale();
        const int sw = parent->width() / scale, sh = parent->height() / scale;
        const int room = sh - Form::State::SOFTKEY_BAR_HEIGHT;
        const int rows = std::max(1, int(s->Rows().size()));
        // With 400 logical pixels of room, 3 rows take 102 and the menu starts at y 298. Twenty
        // rows would need 680, so the menu takes all 400 and RowHeight then gives each row 20.
        const int h = std::min(room, rows * ROW_HEIGHT);
        impl.bounds = Rectangle(0, room - h, sw, std::max(1, h));
        impl.widget->setGeometry(Screen::ToPhysical(impl.bounds));
    };
    impl.onShowState = [s, &impl](bool) {
        // Done for showing and hiding alike, so no open sub-level or highlight survives into the
        // next showing. The row count may change with the level, hence the new layout.
        s->openItem = s->pressedRow = -1;
        impl.ApplyGeometry();
    };
    impl.paintLook = [s, &impl](QPainter& p, const QRect& r) {
        const int scale = Screen::GetScale();
        p.fillRect(r, Look::MENU);
        // RowHeight is in logical pixels and the painter in physical ones, so the scale is applied
        // here; the touch callback uses the unscaled height.
        const int rowH = s->RowHeight(impl) * scale;
        const auto& rows = s->Rows();
        for (int i = 0; i < int(rows.size()); ++i) {
            const QRect row(r.left(), r.top() + i * rowH, r.width(), rowH);
            if (i == s->pressedRow) p.fillRect(row, Look::BUTTON_PRESSED);
            // The dividing line is one logical pixel thick and lies at the top of each row but the
            // first.
            if (i > 0)
                p.fillRect(QRect(row.left(), row.top(), row.width(), scale), Look::MENU_LINE);
            QString text = Base::ToQString(rows[i].text);
            if (!rows[i].subItems.empty()) text += QStringLiteral("  \u25B8");
            Look::DrawText(p, row.adjusted(SIDE_MARGIN * scale, 0, -SIDE_MARGIN * scale, 0), text,
                           TEXT_SIZE, Look::BAR_TEXT, Qt::AlignLeft | Qt::AlignVCenter);
        }
    };
    impl.touchBehaviour = [this, s, &impl](TouchStatus status, const Graphics::Point& at) {
        const int rowH = s->RowHeight(impl);
        // Negative y is excluded before dividing, because integer division rounds towards zero and
        // would turn -5 / 34 into row 0. For example, y 70 with rows of 34 gives row 2.
        const int row = at.x >= 0 && at.x < impl.bounds.width && at.y >= 0 ? at.y / rowH : -1;
        const int count = int(s->Rows().size());
        // A position below the last row becomes -1: with two rows, row 2 is no hit.
        const int hit = row >= 0 && row < count ? row : -1;
        // Until the release, the highlight follows the finger and is cleared while it is off the
        // rows.
        if (status != TOUCH_RELEASED) {
            s->pressedRow = hit;
            impl.Update();
            return;
        }
        s->pressedRow = -1;
        if (hit < 0 || hit != row) {
            impl.Update();
            return;
        }
        const State::Item& item = s->Rows()[hit];
        // Sub-items open from the top level only. The menu stays shown and is laid out again for
        // the new number of rows.
        if (!item.subItems.empty() && s->openItem < 0) {
            s->openItem = hit;
            impl.ApplyGeometry();
            return;
        }
        // The id is copied before the menu closes and the action is posted, so nothing after this
        // depends on the item still being there.
        const int id = item.actionId;
        SetShowState(false);
        PostAction(*this, s->listeners, id);
    };
    return r;
}

result OptionMenu::AddItem(const Base::String& text, int actionId)
{
    mState->items.push_back({text, actionId, {}});
    // One more row can change the menu's height and position, so a repaint alone would not do.
    GetImpl().ApplyGeometry();
    return Base::Report(Base::E_SUCCESS);
}

result OptionMenu::AddSubItem(int mainIndex, const Base::String& text, int actionId)
{
    if (mainIndex < 0 || mainIndex >= int(mState->items.size()))
        return Base::Report(Base::E_OUT_OF_RANGE);
    mState->items[mainIndex].subItems.push_back({text, actionId, {}});
    return Base::Report(Base::E_SUCCESS);
}

result OptionMenu::SetItemAt(int mainIndex, const Base::String& text, int actionId)
{
    if (mainIndex < 0 || mainIndex >= int(mState->items.size()))
        return Base::Report(Base::E_OUT_OF_RANGE);
    // The item keeps its sub-items, and the number of rows stays the same, so a repaint is enough.
    mState->items[mainIndex].text = text;
    mState->items[mainIndex].actionId = actionId;
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

result OptionMenu::RemoveItemAt(int mainIndex)
{
    auto& items = mState->items;
    if (mainIndex < 0 || mainIndex >= int(items.size())) return Base::Report(Base::E_OUT_OF_RANGE);
    items.erase(items.begin() + mainIndex);
    // Erasing shifts the later items down: with item 2 open, removing item 0 would leave openItem
    // pointing at the former item 3.
    mState->openItem = -1;
    GetImpl().ApplyGeometry();
    return Base::Report(Base::E_SUCCESS);
}

result OptionMenu::RemoveAllItems()
{
    mState->items.clear();
    mState->openItem = -1;
    GetImpl().ApplyGeometry();
    return Base::Report(Base::E_SUCCESS);
}

int OptionMenu::GetItemCount() const
{
    return int(mState->items.size());
}

int OptionMenu::GetSubItemCount(int mainIndex) const
{
    if (mainIndex < 0 || mainIndex >= int(mState->items.size())) return -1;
    return int(mState->items[mainIndex].subItems.size());
}

int OptionMenu::GetItemIndexFromActionId(int actionId) const
{
    // Searches the top level only; among items with the same id the first one wins.
    for (int i = 0; i < int(mState->items.size()); ++i)
        if (mState->items[i].actionId == actionId) return i;
    return -1;
}

void OptionMenu::AddActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Add(listener);
}

void OptionMenu::RemoveActionEventListener(IActionEventListener& listener)
{
    mState->listeners.Remove(listener);
}

int OptionMenu::GetShownRowCount() const
{
    const Impl& impl = GetImpl();
    // A menu that has no widget yet or is not visible counts as showing no rows.
    return impl.widget && impl.widget->isVisible() ? int(mState->Rows().size()) : 0;
}

Base::String OptionMenu::GetShownRowText(int row) const
{
    const auto& rows = mState->Rows();
    return row >= 0 && row < int(rows.size()) ? rows[row].text : Base::String();
}

Rectangle OptionMenu::GetShownRowBounds(int row) const
{
    const Impl& impl = GetImpl();
    // Uses the same height as painting and touch handling, so a point inside the returned bounds
    // falls on that row. The index is not checked; it simply places the rectangle that many rows
    // below the menu's top.
    const int h = mState->RowHeight(impl);
    return Rectangle(impl.bounds.x, impl.bounds.y + row * h, impl.bounds.width, h);
}

} // namespace Osp::Ui::Controls
