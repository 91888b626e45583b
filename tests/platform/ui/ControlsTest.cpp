// The icon grid, the popup's modality and the animation.
#include "Recorders.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/ui/controls/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/IconList.h"
#include "platform/ui/controls/Popup.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

// Drives an icon grid, a popup and an animation through touches and waits, then compares their
// state, the events their listeners recorded and single pixels of the screen. The fixture starts
// the screen and puts a form without bars on the frame, so positions inside the form equal screen
// positions on the 240 by 400 screen. The tests add their controls to that form. Bitmaps of one
// solid colour let one pixel tell which picture is drawn, once the driver has settled.
std::unique_ptr<Graphics::Bitmap> icon(std::uint32_t argb)
{
    auto b = std::make_unique<Graphics::Bitmap>();
    b->Construct(Graphics::Dimension(47, 33), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    Graphics::BufferInfo info;
    b->Lock(info);
    // A single run of 47 * 33 = 1551 pixels reaches the whole picture because its rows follow each
    // other without padding.
    std::fill_n(static_cast<std::uint32_t*>(info.pPixels), 47 * 33, argb);
    b->Unlock();
    return b;
}

struct ItemRecorder : IItemEventListener
{
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus status) override
    {
        events.emplace_back(index, itemId, status);
    }
    std::vector<std::tuple<int, int, ItemStatus>> events;
};

// Counts the stops instead of setting a flag, so that a second report would show.
struct StopRecorder : IAnimationEventListener
{
    void OnAnimationStopped(const Control&) override { ++stops; }
    int stops = 0;
};

class ControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        driver.GetFrame()->AddControl(*form);
    }
    Driver driver;
    Form* form = nullptr;
};

} // namespace

TEST_F(ControlsTest, IconGridTapsReportSelectionAndDragsScroll)
{
    auto* grid = new IconList();
    ASSERT_EQ(grid->Construct(Rectangle(0, 0, 240, 400), ICON_LIST_STYLE_NORMAL, 47, 33),
              Base::E_SUCCESS);
    form->AddControl(*grid);
    ItemRecorder items;
    grid->AddItemEventListener(items);
    const auto pending = icon(0xFF808080);
    // Sixty items give enough rows to scroll by 200 pixels below. The ids start at 1000 so that
    // none can be taken for an index.
    for (int i = 0; i < 60; ++i) {
        const Base::String caption = Base::String("n") + Base::Integer::ToString(i);
        grid->AddItem(&caption, pending.get(), nullptr, 1000 + i);
    }
    const Base::String shown("shown");
    const auto red = icon(0xFFFF0000);
    // Replaces the id as well: item 5 was added with 1005 and must report 77 from here on. Index
    // 60 is one past the last item, 59.
    ASSERT_EQ(grid->SetItemAt(5, &shown, red.get(), nullptr, 77), Base::E_SUCCESS);
    EXPECT_EQ(grid->SetItemAt(60, &shown, red.get(), nullptr), Base::E_OUT_OF_RANGE);
    EXPECT_EQ(grid->GetItemTextAt(5), "shown");
    driver.Settle();

    const Rectangle five = grid->GetItemBounds(5);
    // Half of 47 and of 33, rounded down, leads to the middle of the icon.
    const Point middle(five.x + 23, five.y + 16);
    EXPECT_EQ(driver.ScreenImage().pixel(middle.x, middle.y), 0xFFFF0000u);
    driver.Tap(middle);
    ASSERT_EQ(items.events.size(), 1u);
    EXPECT_EQ(items.events[0], std::make_tuple(5, 77, ITEM_SELECTED));

    // The content follows the finger pixel by pixel: 300 - 100 = 200 of scrolling, and item 5
    // moves up by as much.
    driver.PressMoveRelease(Point(120, 300), Point(120, 100));
    EXPECT_EQ(grid->GetScrollPosition(), 200);
    EXPECT_EQ(items.events.size(), 1u); // a drag selects nothing
    EXPECT_EQ(grid->GetItemBounds(5).y, five.y - 200);

    grid->RemoveAllItems();
    EXPECT_EQ(grid->GetItemCount(), 0);
    EXPECT_EQ(grid->GetScrollPosition(), 0);
}

TEST_F(ControlsTest, ShownPopupTakesEveryTouch)
{
    ActionRecorder actions;
    auto* under = new Button();
    under->Construct(Rectangle(0, 0, 240, 100), "under");
    under->SetActionId(1);
    under->AddActionEventListener(actions);
    form->AddControl(*under);
    Popup popup;
    ASSERT_EQ(popup.Construct(true, Graphics::Dimension(200, 200)), Base::E_SUCCESS);
    // Centred on the screen: (240 - 200) / 2 = 20 and (400 - 200) / 2 = 100. The client area gives
    // up 2 pixels left, right and below, and 28 above: 200 - 28 - 2 = 170.
    EXPECT_EQ(popup.GetBounds(), Rectangle(20, 100, 200, 200));
    EXPECT_EQ(popup.GetClientAreaBounds(), Rectangle(2, 28, 196, 170));
    auto* ok = new Button();
    // Placed in the popup's client area, so on the screen it spans y from 100 + 28 = 128 to 168,
    // and the tap at 140 meets it.
    ok->Construct(Rectangle(0, 0, 196, 40), "ok");
    ok->SetActionId(2);
    ok->AddActionEventListener(actions);
    popup.AddControl(*ok);

    EXPECT_FALSE(popup.GetShowState()); // hidden until shown
    driver.Tap(Point(120, 50));
    popup.SetShowState(true);
    popup.Show();
    driver.Tap(Point(120, 50));  // beneath the popup: swallowed
    driver.Tap(Point(120, 140)); // its button
    popup.SetShowState(false);
    driver.Tap(Point(120, 50));
    EXPECT_EQ(actions.ids, (std::vector<int>{1, 2, 1}));
}

TEST_F(ControlsTest, AnimationPlaysItsFramesOnceAndReportsTheStop)
{
    Base::Collection::ArrayList frames;
    frames.Construct(3);
    for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
        frames.Add(new AnimationFrame(*icon(c), 15)); // the frame keeps its own copy
    auto* anim = new Animation();
    ASSERT_EQ(anim->Construct(Rectangle(10, 10, 47, 33), frames), Base::E_SUCCESS);
    // Deletes the frames before the first Play, so the animation has to live on what it took
    // during Construct.
    frames.RemoveAll(true);
    form->AddControl(*anim);
    StopRecorder stops;
    anim->AddAnimationEventListener(stops);

    ASSERT_EQ(anim->Play(), Base::E_SUCCESS);
    EXPECT_EQ(anim->GetStatus(), ANIMATION_PLAYING);
    ASSERT_TRUE(driver.WaitUntil([&] { return stops.stops == 1; }, 5000));
    EXPECT_EQ(anim->GetCurrentFrameIndex(), 2);
    EXPECT_EQ(anim->GetStatus(), ANIMATION_STOPPED);
    driver.Settle();
    EXPECT_EQ(driver.ScreenImage().pixel(20, 20), 0xFF0000FFu);

    anim->Play();
    anim->Stop();
    // The condition is never true, so the whole time passes and a late report would still be
    // counted.
    driver.WaitUntil([] { return false; }, 80);
    EXPECT_EQ(stops.stops, 1); // Stop tells nobody

    Base::Collection::ArrayList wrong;
    // Room for one frame but none added: an empty list is refused.
    wrong.Construct(1);
    Animation empty;
    EXPECT_EQ(empty.Construct(Rectangle(0, 0, 5, 5), wrong), Base::E_INVALID_ARG);
}
