// The mouse as fingers: touch lists with one and two points, long and double presses, and
// where fingers go when controls lie over each other.
#include "Recorders.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Panel.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

class TouchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        form = new Form();
        form->Construct(FORM_STYLE_TITLE); // client area from y = 30
        driver.GetFrame()->AddControl(*form);
        form->AddTouchEventListener(touches);
    }

    Driver driver;
    Form* form = nullptr;
    TouchRecorder touches;
};

} // namespace

TEST_F(TouchTest, OneFingerIsThePointerInClientCoordinates)
{
    driver.PressMoveRelease(Point(10, 40), Point(50, 80), 4);
    ASSERT_GE(touches.entries.size(), 6u);
    EXPECT_EQ(touches.entries.front().status, TOUCH_PRESSED);
    EXPECT_EQ(touches.entries.front().at, Point(10, 10));
    EXPECT_EQ(touches.entries.back().status, TOUCH_RELEASED);
    EXPECT_EQ(touches.entries.back().at, Point(50, 50));
    EXPECT_EQ(touches.count(TOUCH_MOVED), 4);
    EXPECT_EQ(touches.maxFingers(), 1);
}

TEST_F(TouchTest, CtrlDragAndTheWheelAreTwoFingersOnlyWithMultipoint)
{
    driver.Pinch(Point(60, 150), Point(40, 120));
    EXPECT_EQ(touches.maxFingers(), 1); // the second finger is ignored
    touches.entries.clear();

    Touch().SetMultipointEnabled(*form, true);
    driver.Pinch(Point(60, 150), Point(40, 120));
    EXPECT_EQ(touches.maxFingers(), 2);
    EXPECT_EQ(touches.count(TOUCH_PRESSED), 2);
    EXPECT_EQ(touches.count(TOUCH_RELEASED), 2);
    // The mirrored finger: about the centre (120, 200) of the screen, in client coordinates.
    const auto mirrored = std::find_if(touches.entries.begin(), touches.entries.end(),
                                       [](const auto& e) { return e.status == TOUCH_PRESSED; });
    EXPECT_EQ((mirrored + 1)->at, Point(180, 250 - 30));
    touches.entries.clear();

    driver.Wheel(Point(120, 200), 1);
    EXPECT_EQ(touches.maxFingers(), 2);
    EXPECT_EQ(touches.count(TOUCH_MOVED), 2);
}

TEST_F(TouchTest, HoldingIsALongPressAndADoubleClickADoublePress)
{
    driver.LongPress(Point(100, 100));
    EXPECT_EQ(touches.count(TOUCH_LONG_PRESSED), 1);
    touches.entries.clear();
    driver.Tap(Point(100, 100));
    EXPECT_EQ(touches.count(TOUCH_LONG_PRESSED), 0);
    driver.DoublePress(Point(100, 100));
    EXPECT_EQ(touches.count(TOUCH_DOUBLE_PRESSED), 1);
}

TEST_F(TouchTest, FingersBelongToTheTopmostShownEnabledControl)
{
    auto* panel = new Panel();
    panel->Construct(Rectangle(0, 0, 100, 100));
    auto* button = new Button();
    button->Construct(Rectangle(10, 10, 47, 33), "B");
    button->SetActionId(7);
    ActionRecorder actions;
    button->AddActionEventListener(actions);
    panel->AddControl(*button);
    form->AddControl(*panel);
    TouchRecorder onPanel;
    panel->AddTouchEventListener(onPanel);

    driver.Tap(Point(20, 50));   // on the button
    driver.Tap(Point(80, 120));  // on the panel
    driver.Tap(Point(200, 200)); // on the form
    EXPECT_EQ(actions.ids, (std::vector<int>{7}));
    EXPECT_EQ(onPanel.count(TOUCH_PRESSED), 1);
    EXPECT_EQ(touches.count(TOUCH_PRESSED), 1);

    // A finger that slides off the button before lifting is no press of it.
    driver.PressMoveRelease(Point(20, 50), Point(90, 50));
    button->SetEnabled(false);
    driver.Tap(Point(20, 50));
    panel->SetShowState(false);
    driver.Tap(Point(20, 50)); // now the form's
    EXPECT_EQ(actions.ids, (std::vector<int>{7}));
    EXPECT_EQ(touches.count(TOUCH_PRESSED), 2);
}
