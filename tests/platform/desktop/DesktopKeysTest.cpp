// The window's keys beyond the soft keys, on a small real program: the program's own keys and
// what stops them, arrows as a drag and Plus / Minus as a pinch landing beside a button that
// covers the centre, the grid's focus, the hold of Space and the middle button, and Ctrl+Q.
#include "platform/app/Application.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/KeyMap.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/IconList.h"
#include "platform/ui/controls/OptionMenu.h"
#include "platform/ui/controls/Popup.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <map>
#include <memory>
#include <vector>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Desktop::KeyMap;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

constexpr int ID_LEFT = 11, ID_RIGHT = 12, ID_OPTION = 13, ID_BUTTON = 14, ID_ITEM = 15;
// The full set of keys; a test takes the option key out of it and later puts it back.
constexpr unsigned long ALL_KEYS =
    FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY;
const Base::String KEYS_FORM = "keys";
const Base::String GRID_FORM = "grid";

// Every finger a form hears: where it landed and where it was last.
struct Finger
{
    Point start, last;
};

// Records touches on the form's own area. A touch that lands on a child such as the button should
// not show up here, which is how the tests tell the two apart.
class KeysForm : public Form, public ITouchEventListener
{
public:
    Base::result OnInitializing() override
    {
        AddTouchEventListener(*this);
        // Without multipoint the second finger of a pinch would not be reported, and the pinch
        // rows expect two.
        return Touch().SetMultipointEnabled(*this, true);
    }
    void OnTouchPressed(const Control&, const Point& p, const TouchEventInfo& i) override
    {
        // Start and last begin equal, so a finger that never moves shows a movement of zero. A
        // reused point id overwrites the earlier record.
        fingers[i.GetPointId()] = {p, p};
    }
    void OnTouchMoved(const Control&, const Point& p, const TouchEventInfo& i) override
    {
        // Only the last place is kept; the tests compare it with the start and ignore the steps
        // between.
        fingers[i.GetPointId()].last = p;
    }
    void OnTouchLongPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchReleased(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override {}

    // Sorted by point id, so walking it gives the fingers in the order of their ids. Entries stay
    // after release, and a test must clear the map before its next key.
    std::map<unsigned long, Finger> fingers;
};

// The program under test: one form with every key and a centre button, one with a grid of icons,
// and a menu and a popup to lay over them. It listens to all of them itself and writes down what
// it hears.
class KeysApp : public App::Application, public IActionEventListener, public IItemEventListener
{
public:
    static App::Application* Create() { return new KeysApp(); }

    // Returning false stops the start, so a form that cannot be built fails the run instead of
    // leaving null pointers for the tests.
    bool OnAppInitializing(App::AppRegistry&) override
    {
        Frame* frame = Driver::Active().GetFrame();
        auto form = std::make_unique<KeysForm>();
        if (Base::IsFailed(form->Construct(ALL_KEYS))) return false;
        form->SetName(KEYS_FORM);
        form->SetSoftkeyActionId(SOFTKEY_0, ID_LEFT);
        form->SetSoftkeyActionId(SOFTKEY_1, ID_RIGHT);
        form->SetOptionkeyActionId(ID_OPTION);
        form->AddSoftkeyActionListener(SOFTKEY_0, *this);
        form->AddSoftkeyActionListener(SOFTKEY_1, *this);
        form->AddOptionkeyActionListener(*this);
        // Over the screen's centre, where a key's finger must not land.
        auto* button = new Button();
        const Rectangle client = form->GetClientAreaBounds();
        // Control positions count from the client area, so its top is taken off. On the screen the
        // button covers x 80 to 160 and y 170 to 230, with its middle at (120, 200).
        button->Construct(Rectangle(80, 200 - client.y - 30, 80, 60), "Centre");
        button->SetActionId(ID_BUTTON);
        button->AddActionEventListener(*this);
        form->AddControl(*button);
        if (Base::IsFailed(frame->AddControl(*form))) return false;
        // The frame has accepted the form by now, so the unique_ptr lets go; before this point a
        // failure still frees it. The member is only a way to reach it.
        keys = form.release();

        auto grid = std::make_unique<Form>();
        if (Base::IsFailed(grid->Construct(FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0))) return false;
        grid->SetName(GRID_FORM);
        icons = new IconList();
        const Rectangle area = grid->GetClientAreaBounds();
        // Cells 76 wide fit three times across the 240-wide screen (228), and the focus test
        // counts on three columns.
        icons->Construct(Rectangle(0, 0, area.width, area.height), ICON_LIST_STYLE_NORMAL, 76, 76);
        for (int i = 0; i < 30; ++i) {
            const Base::String caption = "item";
            // Item ids run from 15 to 44, but the tests compare indexes, from 0 to 29.
            icons->AddItem(&caption, nullptr, nullptr, ID_ITEM + i);
        }
        icons->AddItemEventListener(*this);
        grid->AddControl(*icons);
        if (Base::IsFailed(frame->AddControl(*grid))) return false;
        this->grid = grid.release();

        menu = std::make_unique<OptionMenu>();
        menu->Construct();
        // The menu's only item has id 21, so the 311 that Ctrl+S sends cannot come from choosing
        // an item in it.
        menu->AddItem("Item", 21);
        popup = std::make_unique<Popup>();
        popup->Construct(true, Graphics::Dimension(160, 120));
        return !Base::IsFailed(frame->SetCurrentForm(*keys));
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override
    {
        // The menu and popup belong to the program, not to the frame, and are destroyed here while
        // the program is still ending rather than in its destructor.
        popup.reset();
        menu.reset();
        return true;
    }
    void OnActionPerformed(const Control&, int actionId) override { heard.push_back(actionId); }
    void OnItemStateChanged(const Control&, int index, int, ItemStatus status) override
    {
        // Other changes of an item's state are ignored, so chosen holds only real choices.
        if (status == ITEM_SELECTED) chosen.push_back(index);
    }

    KeysForm* keys = nullptr;
    Form* grid = nullptr;
    IconList* icons = nullptr;
    std::unique_ptr<OptionMenu> menu;
    std::unique_ptr<Popup> popup;
    // Soft keys, the option key and the centre button all report here, so an unwanted press of the
    // button shows up as an extra id.
    std::vector<int> heard;
    std::vector<int> chosen;
};

KeysApp& app()
{
    // The cast holds only while a Driver runs KeysApp::Create, so call this from inside the
    // function given to Run.
    return *static_cast<KeysApp*>(App::Application::GetInstance());
}

struct Held
{
    const Form* form;
    bool down;
};
// Global because the hold handler is registered before the program exists. ProgramKeys empties it
// at the start of a test.
std::vector<Held> holds;

// The program's keys for these forms, for the length of a test.
struct ProgramKeys
{
    // The key map is shared by the process, so the destructor sets it empty again and the tests
    // without ProgramKeys see no program keys. Declare it before the Driver: it is then destroyed
    // after it, and the keys last for the whole run.
    ProgramKeys()
    {
        holds.clear();
        KeyMap::Set({{"Ctrl+S", KEYS_FORM, KeyMap::Via::MENU_ITEM, 311},
                     {"Ctrl+O", KEYS_FORM, KeyMap::Via::SOFTKEY, ID_LEFT},
                     {"Delete", KEYS_FORM, KeyMap::Via::SOFTKEY, 99},
                     {"Backspace", GRID_FORM, KeyMap::Via::SOFTKEY, ID_LEFT}},
                    {{KEYS_FORM, [](Form& f, bool down) {
                          // Only the keys form gets a hold handler. The grid form has none, and
                          // the last test depends on that.
                          holds.push_back({&f, down});
                      }}});
    }
    ~ProgramKeys() { KeyMap::Set({}, {}); }
};

void sendRepeatedPress(Driver& driver, int key, Qt::KeyboardModifiers modifiers)
{
    // The last argument marks the event as an auto-repeat, as sent while a key is kept down. It
    // goes straight to the window, with no first press before it.
    QKeyEvent e(QEvent::KeyPress, key, modifiers, QString(), true);
    QApplication::sendEvent(driver.GetWindow(), &e);
    driver.Settle();
}

} // namespace

TEST(DesktopKeys, AProgramKeyIsHeardAsItsSoftKeyOrMenuItemOnlyWhereThoseCouldBeUsed)
{
    enum class State
    {
        PLAIN,
        SOFTKEY_OFF,  // the left soft key disabled
        NO_OPTIONKEY, // the form without its option key
        POPUP,        // a popup over the form
        MENU,         // an option menu open: the key closes it
        OTHER_FORM,   // the grid form is current
        REPEATED,     // the key's auto-repeat
    };
    struct Row
    {
        const char* keys;
        State state;
        std::vector<int> heard;
    };
    // The disabled left soft key stops Ctrl+O but not Ctrl+S, which goes by way of the option key;
    // taking that key away stops Ctrl+S instead. An added Shift is tolerated, an added Alt is not.
    const Row rows[] = {
        {"Ctrl+S", State::PLAIN, {311}},     {"Ctrl+Shift+S", State::PLAIN, {311}},
        {"Ctrl+O", State::PLAIN, {ID_LEFT}}, {"Ctrl+Alt+O", State::PLAIN, {}},
        {"Delete", State::PLAIN, {}}, // no soft key carries its id
        {"Ctrl+O", State::SOFTKEY_OFF, {}},  {"Ctrl+S", State::SOFTKEY_OFF, {311}},
        {"Ctrl+S", State::NO_OPTIONKEY, {}}, {"Ctrl+O", State::POPUP, {}},
        {"Ctrl+S", State::MENU, {}},         {"Ctrl+O", State::OTHER_FORM, {}},
        {"Ctrl+O", State::REPEATED, {}},
    };
    ProgramKeys programKeys;
    Driver driver;
    const Base::result r = driver.Run(KeysApp::Create, [&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.keys) + " in state " + std::to_string(int(row.state)));
            KeysApp& a = app();
            // Each row sets every switch, on or off, so nothing is carried over from the row
            // before.
            a.keys->SetSoftkeyEnabled(SOFTKEY_0, row.state != State::SOFTKEY_OFF);
            // Removes the single option key bit and keeps the title and both soft keys.
            a.keys->SetFormStyle(row.state == State::NO_OPTIONKEY ? ALL_KEYS & ~FORM_STYLE_OPTIONKEY
                                                                  : ALL_KEYS);
            // The flag only says what is wanted; Show applies it, so the pair also hides a popup
            // when the flag is false.
            a.popup->SetShowState(row.state == State::POPUP);
            a.popup->Show();
            a.menu->SetShowState(row.state == State::MENU);
            a.menu->Show();
            driver.GetFrame()->SetCurrentForm(row.state == State::OTHER_FORM ? *a.grid : *a.keys);
            driver.Settle();
            // Cleared after the set-up has settled, so that only what the key itself causes is
            // counted.
            a.heard.clear();
            if (row.state == State::REPEATED)
                sendRepeatedPress(driver, Qt::Key_O, Qt::ControlModifier);
            else
                driver.Key(row.keys);
            EXPECT_EQ(a.heard, row.heard);
            // Holds in every row: the menu was either not open or has just been closed by the key.
            EXPECT_FALSE(a.menu->GetShowState());
            a.popup->SetShowState(false);
            a.popup->Show();
        }
        // On the grid form its own key: the left soft key there is heard.
        driver.GetFrame()->SetCurrentForm(*app().grid);
        // The grid form's left soft key gets its listener and id only now. It is the same id as on
        // the keys form, but Backspace is bound to this form alone.
        app().grid->AddSoftkeyActionListener(SOFTKEY_0, app());
        app().grid->SetSoftkeyActionId(SOFTKEY_0, ID_LEFT);
        app().heard.clear();
        driver.Key("Backspace");
        EXPECT_EQ(app().heard, std::vector<int>{ID_LEFT});
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}

TEST(DesktopKeys, ArrowsDragATenthOfTheScreenAgainstTheArrowAndPlusMinusPinchBesideTheCentre)
{
    struct Row
    {
        const char* keys;
        std::vector<Point> moves; // of each finger, in landing order
    };
    // On the 240 by 400 screen a tenth is 24 across and 40 down. Right moves the finger 24 to the
    // left, as if pulling the content along. Plus moves the left finger 6 left and the right one 6
    // right, 12 further apart; Minus brings them 10 closer.
    const Row rows[] = {
        {"Right", {{-24, 0}}}, {"Left", {{24, 0}}},      {"Down", {{0, -40}}},
        {"Up", {{0, 40}}},     {"+", {{-6, 0}, {6, 0}}}, {"-", {{5, 0}, {-5, 0}}},
    };
    Driver driver;
    const Base::result r = driver.Run(KeysApp::Create, [&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.keys);
            KeysForm& form = *app().keys;
            // Released fingers stay in the map, so without this the count would include those of
            // the previous row.
            form.fingers.clear();
            app().heard.clear();
            driver.Key(row.keys);
            // One finger for an arrow, two for a pinch. This also guards the indexing of moves
            // below, and on failure it leaves only the function given to Run.
            ASSERT_EQ(form.fingers.size(), row.moves.size());
            size_t i = 0;
            for (const auto& [id, f] : form.fingers) {
                EXPECT_EQ(f.last.x - f.start.x, row.moves[i].x) << "finger " << id;
                EXPECT_EQ(f.last.y - f.start.y, row.moves[i].y) << "finger " << id;
                ++i;
            }
            // The first finger landed on the form beside the centre's button, not on it, and
            // the fingers are about the screen's centre (120, 200).
            const Rectangle button = form.GetControl(0)->GetBounds();
            const Point first = form.fingers.begin()->second.start;
            // The touch point and the button's bounds both count from the client area, so they can
            // be compared directly.
            EXPECT_FALSE(button.Contains(first)) << first.x << ", " << first.y;
            // Starting at the client area's top turns the average of the points into a place on
            // the screen.
            Point middle(0, form.GetClientAreaBounds().y);
            for (const auto& [id, f] : form.fingers) {
                // Dividing before adding may lose a pixel for two fingers, which is far below the
                // tolerance of 40.
                middle.x += f.start.x / int(form.fingers.size());
                middle.y += f.start.y / int(form.fingers.size());
            }
            // The sum of both distances is used, so a finger 30 to the side may be less than 10
            // off in height.
            EXPECT_LT(std::abs(middle.x - 120) + std::abs(middle.y - 200), 40);
            EXPECT_TRUE(app().heard.empty()) << "the button was pressed";
        }
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}

TEST(DesktopKeys, ArrowsMoveTheGridsFocusAndEnterChoosesIt)
{
    struct Step
    {
        const char* keys;
        int focus; // afterwards
    };
    // Three columns of 30 items; the first arrow focuses the first item in view.
    const Step steps[] = {
        {"Down", 0}, {"Right", 1}, {"Down", 4}, {"Left", 3}, {"Up", 0}, {"Up", 0}, {"Left", 0},
    };
    Driver driver;
    const Base::result r = driver.Run(KeysApp::Create, [&] {
        driver.GetFrame()->SetCurrentForm(*app().grid);
        driver.Settle();
        IconList& grid = *app().icons;
        driver.Key("Return");
        EXPECT_TRUE(app().chosen.empty()) << "nothing is focused yet";
        // With three columns an item's neighbours are 1 away sideways and 3 away up or down: from
        // 1, Down gives 4, Left 3 and Up 0. At 0, Up and Left have nowhere to go and the focus
        // stays.
        for (const Step& s : steps) {
            driver.Key(s.keys);
            EXPECT_EQ(grid.GetFocusIndex(), s.focus) << s.keys;
        }
        driver.Key("Right");
        driver.Key("Return");
        // The step to the right moved the focus from 0 to 1, and the list holds the item's index,
        // not its id of 16.
        EXPECT_EQ(app().chosen, std::vector<int>{1});

        // Far down, the focused item scrolls into view and the focus stops at the last one.
        for (int i = 0; i < 12; ++i) driver.Key("Down");
        // From 1, nine steps of 3 reach 28. The next would be 31, past the end, so the focus goes
        // to the last item, 29, and stays there.
        EXPECT_EQ(grid.GetFocusIndex(), 29);
        const Rectangle cell = grid.GetItemBounds(29);
        // The bounds count from the visible top of the list, so both checks together mean that the
        // whole cell is in view.
        EXPECT_GE(cell.y, 0);
        EXPECT_LE(cell.y + cell.height, grid.GetHeight());
        EXPECT_GT(grid.GetScrollPosition(), 0);

        grid.RemoveAllItems();
        // The focus must not keep pointing at an item that is gone; -1 means none, and the Enter
        // below then adds no choice.
        EXPECT_EQ(grid.GetFocusIndex(), -1);
        driver.Key("Enter");
        EXPECT_EQ(app().chosen, std::vector<int>{1});
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}

TEST(DesktopKeys, SpaceAndTheMiddleButtonAreHeldUntilLetGoAndCtrlQEndsTheProgram)
{
    ProgramKeys programKeys;
    Driver driver;
    const Base::result r = driver.Run(KeysApp::Create, [&] {
        const Form* keys = app().keys;
        driver.KeyDown("Space");
        sendRepeatedPress(driver, Qt::Key_Space, Qt::NoModifier);
        driver.KeyUp("Space");
        driver.MiddleButton(Point(120, 120), true);
        driver.MiddleButton(Point(120, 120), false);
        // Down and up from Space, then down and up from the middle button. The repeated press adds
        // nothing, or there would be five.
        ASSERT_EQ(holds.size(), 4u);
        for (size_t i = 0; i < holds.size(); ++i) {
            // The handler gets the form itself, so one handler could serve several forms.
            EXPECT_EQ(holds[i].form, keys);
            EXPECT_EQ(holds[i].down, i % 2 == 0) << i;
        }
        EXPECT_TRUE(app().keys->fingers.empty()) << "the middle button is no finger";

        // Let go on another form, the form that heard the hold hears it end; a form without a
        // handler hears nothing.
        holds.clear();
        driver.KeyDown("Space");
        // The form changes while Space is still down, so the release arrives with another form in
        // front.
        driver.GetFrame()->SetCurrentForm(*app().grid);
        driver.KeyUp("Space");
        driver.KeyDown("Space");
        driver.KeyUp("Space");
        // One press and one release, both from the first hold; the second press and release happen
        // on the grid form, which has no handler.
        ASSERT_EQ(holds.size(), 2u);
        EXPECT_EQ(holds[1].form, keys);
        EXPECT_FALSE(holds[1].down);

        // Checked first, so that the request seen below can only come from Ctrl+Q and not from the
        // keys before it.
        EXPECT_FALSE(driver.QuitRequested());
        driver.Key("Ctrl+Q");
        driver.Settle();
        EXPECT_TRUE(driver.QuitRequested());
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}
