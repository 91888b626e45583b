// Forms on the frame: bars and client area by style, soft keys and the option key, the option
// menu, and turning the device.
#include "platform/ui/controls/Form.h"
#include "Recorders.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/OptionMenu.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

// Puts forms of various styles on the frame and checks what the bars leave free, which ids the
// keys report, how the option menu opens and closes, and what a turn of the device changes. Forms
// come from one helper that constructs them and hands them to the frame, where the first one added
// becomes the current form. Key and menu actions gather in one shared recorder and orientation
// changes in a list, in the order they happen, so a single comparison at the end checks a whole
// sequence of input.
constexpr unsigned long ALL_BARS = FORM_STYLE_INDICATOR | FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0 |
                                   FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY;

// Where the keys of a portrait form lie on the screen.
const Point LEFT_KEY(40, 380), RIGHT_KEY(200, 380), OPTION_KEY(120, 380);

// The fixture is itself the orientation listener, so the forms of a test can share one list of
// turns.
class FormTest : public testing::Test, public IOrientationEventListener
{
protected:
    void SetUp() override { driver.StartScreen(); }

    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns a pointer.
    Form* addForm(unsigned long style)
    {
        auto* f = new Form();
        EXPECT_EQ(f->Construct(style), Base::E_SUCCESS);
        EXPECT_EQ(driver.GetFrame()->AddControl(*f), Base::E_SUCCESS);
        return f;
    }
    void wireKeys(Form& f)
    {
        f.SetSoftkeyActionId(SOFTKEY_0, 101);
        f.SetSoftkeyActionId(SOFTKEY_1, 104);
        f.SetOptionkeyActionId(103);
        f.AddSoftkeyActionListener(SOFTKEY_0, actions);
        f.AddSoftkeyActionListener(SOFTKEY_1, actions);
        f.AddOptionkeyActionListener(actions);
    }
    void OnOrientationChanged(const Control&, OrientationStatus s) override { turns.push_back(s); }

    Driver driver;
    ActionRecorder actions;
    std::vector<OrientationStatus> turns;
};

} // namespace

TEST_F(FormTest, ClientAreaIsWhatTheBarsLeave)
{
    struct Case
    {
        unsigned long style;
        Rectangle client;
    };
    // The title takes 30 pixels, the indicator 20 and the keys 40. The soft keys and the option
    // key share one bar, so with everything shown 400 - 20 - 30 - 40 = 310 remain.
    const Case cases[] = {
        {FORM_STYLE_NORMAL, Rectangle(0, 0, 240, 400)},
        {FORM_STYLE_TITLE, Rectangle(0, 30, 240, 370)},
        {FORM_STYLE_INDICATOR | FORM_STYLE_TITLE, Rectangle(0, 50, 240, 350)},
        {FORM_STYLE_OPTIONKEY, Rectangle(0, 0, 240, 360)},
        {ALL_BARS, Rectangle(0, 50, 240, 310)},
    };
    for (const Case& c : cases) {
        Form* f = addForm(c.style);
        EXPECT_EQ(f->GetClientAreaBounds(), c.client) << "style " << c.style;
        // The caller owns the canvas, hence the unique_ptr. Its own origin is (0, 0), wherever the
        // client area starts on the form.
        std::unique_ptr<Graphics::Canvas> canvas(f->GetCanvasN());
        EXPECT_EQ(canvas->GetBounds(), Rectangle(0, 0, c.client.width, c.client.height));
    }
    EXPECT_EQ(Form().Construct(0x80), Base::E_INVALID_ARG);
}

TEST_F(FormTest, SoftKeysAndOptionKeyReachTheListenerWithTheirIds)
{
    Form* f = addForm(ALL_BARS);
    wireKeys(*f);
    driver.Tap(LEFT_KEY);
    driver.Tap(RIGHT_KEY);
    driver.Tap(OPTION_KEY);
    driver.Softkey(0);
    driver.Softkey(1);
    driver.Back();
    driver.OptionKey();
    // Three taps, then the same keys from the driver: Back reports 104 like the right soft key.
    // The source is the form, not a key.
    EXPECT_EQ(actions.ids, (std::vector<int>{101, 104, 103, 101, 104, 104, 103}));
    for (const Control* s : actions.sources) EXPECT_EQ(s, f);

    // A disabled key does nothing, by tap or by key.
    actions.ids.clear();
    f->SetSoftkeyEnabled(SOFTKEY_0, false);
    driver.Tap(LEFT_KEY);
    driver.Softkey(0);
    EXPECT_TRUE(actions.ids.empty());
}

TEST_F(FormTest, WithoutStyleBit0x40ThereIsNoOptionKey)
{
    Form* f = addForm(ALL_BARS);
    wireKeys(*f);
    ASSERT_EQ(f->SetFormStyle(ALL_BARS & ~0x40ul), Base::E_SUCCESS);
    EXPECT_FALSE(f->HasOptionkey());
    driver.Tap(OPTION_KEY);
    driver.OptionKey();
    EXPECT_TRUE(actions.ids.empty());
    // Setting the bit again brings the key back with its id and listener, without wiring it a
    // second time.
    f->SetFormStyle(ALL_BARS);
    driver.OptionKey();
    EXPECT_EQ(actions.ids, (std::vector<int>{103}));
}

TEST_F(FormTest, OptionMenuReportsTheChosenItemAndClosesOnATapOutside)
{
    addForm(ALL_BARS);
    OptionMenu menu;
    ASSERT_EQ(menu.Construct(), Base::E_SUCCESS);
    menu.AddItem("File", 310);
    // The first argument is the index of a top-level item: 0 is "File". With two such items, index
    // 5 is out of range.
    menu.AddSubItem(0, "Save", 311);
    menu.AddSubItem(0, "Discard", 312);
    menu.AddItem("About", 360);
    EXPECT_EQ(menu.AddSubItem(5, "Nowhere", 1), Base::E_OUT_OF_RANGE);
    menu.AddActionEventListener(actions);
    // Choosing an item closes the menu, so each round has to open it anew.
    const auto open = [&] {
        menu.SetShowState(true);
        menu.Show();
        driver.Settle();
    };

    open();
    ASSERT_TRUE(driver.ChooseMenuItem({"File", "Discard"}));
    EXPECT_FALSE(menu.GetShowState());
    open();
    ASSERT_TRUE(driver.ChooseMenuItem({"About"}));
    open();
    EXPECT_FALSE(driver.ChooseMenuItem({"Save"})); // a sub-item is not on the top level
    driver.Tap(Point(120, 60));                    // outside the menu
    EXPECT_FALSE(menu.GetShowState());
    EXPECT_EQ(driver.OpenMenu(), nullptr);
    // Neither 310, the id of "File", which was only the way to "Discard", nor the tap outside
    // leaves an entry.
    EXPECT_EQ(actions.ids, (std::vector<int>{312, 360}));
}

TEST_F(FormTest, TurningResizesAutomaticFormsAndTellsTheirListeners)
{
    Form* turning = addForm(ALL_BARS);
    Form* fixed = addForm(FORM_STYLE_TITLE);
    turning->AddOrientationEventListener(*this);
    fixed->AddOrientationEventListener(*this);
    // The other form keeps its default orientation and must stay portrait through both turns.
    ASSERT_EQ(turning->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION), Base::E_SUCCESS);

    driver.TurnDevice();
    EXPECT_EQ(turning->GetOrientationStatus(), ORIENTATION_STATUS_LANDSCAPE);
    EXPECT_EQ(turning->GetBounds(), Rectangle(0, 0, 400, 240));
    // The bars keep their heights in landscape: 240 - 50 - 40 = 150.
    EXPECT_EQ(turning->GetClientAreaBounds(), Rectangle(0, 50, 400, 150));
    EXPECT_EQ(fixed->GetOrientationStatus(), ORIENTATION_STATUS_PORTRAIT);
    EXPECT_EQ(driver.ScreenImage().size(), QSize(400, 240)); // the current form's
    ASSERT_EQ(driver.GetFrame()->SetCurrentForm(*fixed), Base::E_SUCCESS);
    EXPECT_EQ(driver.ScreenImage().size(), QSize(240, 400));
    // The turning form is no longer the current one here, yet it is resized and its listener told.
    driver.TurnDevice();
    EXPECT_EQ(turning->GetBounds(), Rectangle(0, 0, 240, 400));
    // Both entries come from the turning form; the fixed one has the same listener and adds
    // nothing.
    EXPECT_EQ(turns, (std::vector<OrientationStatus>{ORIENTATION_STATUS_LANDSCAPE,
                                                     ORIENTATION_STATUS_PORTRAIT}));
}

TEST_F(FormTest, AddingAFormKeepsTheCurrentOne)
{
    Form* first = addForm(FORM_STYLE_NORMAL);
    Form* second = addForm(FORM_STYLE_NORMAL);
    EXPECT_EQ(driver.GetCurrentForm(), first);
    EXPECT_EQ(driver.GetFrame()->SetCurrentForm(*second), Base::E_SUCCESS);
    // Constructed but never added to the frame, so it cannot become current.
    Form stranger;
    stranger.Construct(FORM_STYLE_NORMAL);
    EXPECT_EQ(driver.GetFrame()->SetCurrentForm(stranger), Base::E_INVALID_ARG);
    // Removing the current form leaves none; the first form does not move up in its place.
    driver.GetFrame()->RemoveControl(*second);
    EXPECT_EQ(driver.GetCurrentForm(), nullptr);
}
