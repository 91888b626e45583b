// The driver at work on a small real program: a form with a button, a label and a popup,
// tapped, pinched and read back from the screen.
#include "platform/app/Application.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Popup.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

// One listener receives all three actions and tells them apart by these numbers, so they must
// differ.
constexpr int ID_OPEN = 1, ID_CLOSE = 2, ID_SOFTKEY = 101;
const Rectangle PAINTED(150, 200, 40, 30); // client coordinates

// A form that paints a red block and counts the fingers of every move it hears.
class ExampleForm : public Form, public ITouchEventListener
{
public:
    Base::result OnInitializing() override
    {
        // The form listens to its own touches. Multipoint has to be switched on as well for a
        // second finger to be reported, and a failure there becomes the result of the
        // initialization.
        AddTouchEventListener(*this);
        return Touch().SetMultipointEnabled(*this, true);
    }
    Base::result OnDraw() override
    {
        // The canvas belongs to this method and is freed on return; when there is none, the reason
        // is passed on as the last result.
        std::unique_ptr<Graphics::Canvas> canvas(GetCanvasN());
        if (!canvas) return Base::GetLastResult();
        return canvas->FillRectangle(Color::COLOR_RED, PAINTED);
    }
    void OnTouchMoved(const Control&, const Point&, const TouchEventInfo&) override
    {
        std::unique_ptr<Base::Collection::IList> fingers(Touch().GetTouchInfoListN(*this));
        // Keeps the highest count, so a later move with one finger does not lower it. The elements
        // are deleted with RemoveAll(true) before the unique_ptr frees the list itself.
        maxFingers = std::max(maxFingers, fingers->GetCount());
        fingers->RemoveAll(true);
    }
    void OnTouchPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchLongPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchReleased(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override {}

    int maxFingers = 0;
};

class ExampleApp : public App::Application, public IActionEventListener
{
public:
    static App::Application* Create() { return new ExampleApp(); }

    // Builds the whole screen before the test body runs. The form stays in a unique_ptr until the
    // frame has accepted it, so both early returns free it; after release() the app keeps a bare
    // pointer for the test to look at.
    bool OnAppInitializing(App::AppRegistry&) override
    {
        Frame* frame = Driver::Active().GetFrame();
        auto form = std::make_unique<ExampleForm>();
        if (Base::IsFailed(form->Construct(FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0))) return false;
        form->SetTitleText("Example");
        form->SetSoftkeyText(SOFTKEY_0, "Count");
        form->SetSoftkeyActionId(SOFTKEY_0, ID_SOFTKEY);
        form->AddSoftkeyActionListener(SOFTKEY_0, *this);
        auto* button = new Button();
        button->Construct(Rectangle(20, 20, 100, 40), "Open");
        button->SetActionId(ID_OPEN);
        button->AddActionEventListener(*this);
        form->AddControl(*button);
        label = new Label();
        label->Construct(Rectangle(20, 80, 200, 30), "Closed");
        label->SetTextColor(Color::COLOR_WHITE);
        form->AddControl(*label);
        if (Base::IsFailed(frame->AddControl(*form))) return false;
        this->form = form.release();
        // The popup is not added to the form or the frame. The app owns it and shows or hides it
        // from OnActionPerformed.
        popup = std::make_unique<Popup>();
        popup->Construct(true, Graphics::Dimension(160, 120));
        popup->SetTitleText("Popup");
        auto* ok = new Button();
        // Its centre is (40 + 76 / 2, 40 + 30 / 2) = (78, 55) in the popup's client area, the
        // point the test taps. Move the two together.
        ok->Construct(Rectangle(40, 40, 76, 30), "OK");
        ok->SetActionId(ID_CLOSE);
        ok->AddActionEventListener(*this);
        popup->AddControl(*ok);
        this->form->RequestRedraw(true);
        return true;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override
    {
        popup.reset();
        terminated = true;
        return true;
    }
    void OnActionPerformed(const Control&, int actionId) override
    {
        // The soft key is counted and changes nothing else, since its id is neither ID_OPEN nor
        // ID_CLOSE.
        if (actionId == ID_SOFTKEY) ++softkeys;
        const bool open = actionId == ID_OPEN;
        if (open || actionId == ID_CLOSE) {
            popup->SetShowState(open);
            popup->Show();
            label->SetText(open ? "Open" : "Closed");
        }
    }

    ExampleForm* form = nullptr;
    Label* label = nullptr;
    std::unique_ptr<Popup> popup;
    int softkeys = 0;
    // Static, so that the test can read it after Run has returned without needing the app object.
    static inline bool terminated = false;
};

// Use it only inside the body given to Run: it needs a current application, and that has to be an
// ExampleApp.
ExampleApp& app()
{
    return *static_cast<ExampleApp*>(App::Application::GetInstance());
}

// The logical screen point of a point in the current form's client area.
Point onScreen(const Point& client)
{
    const Rectangle area = Driver::Active().GetCurrentForm()->GetClientAreaBounds();
    return Point(area.x + client.x, area.y + client.y);
}

} // namespace

TEST(DriverExample, TapsPinchesAndReadsTheScreen)
{
    Driver driver;
    // The flag would still be true from an earlier run of this test in the same process.
    ExampleApp::terminated = false;
    // A failed ASSERT leaves just this lambda, so the two checks after Run are still made.
    const Base::result r = driver.Run(ExampleApp::Create, [&] {
        // The button opens the modal popup; a tap beside it reaches nothing beneath.
        driver.Tap(onScreen(Point(70, 40)));
        ASSERT_TRUE(app().popup->GetShowState());
        EXPECT_EQ(app().label->GetText(), "Open");
        driver.Tap(onScreen(Point(70, 40)));
        EXPECT_TRUE(app().popup->GetShowState());
        const Rectangle p = app().popup->GetBounds();
        const Rectangle okArea = app().popup->GetClientAreaBounds();
        // The popup's position, plus the offset of its client area, plus the centre of the OK
        // button.
        driver.Tap(Point(p.x + okArea.x + 78, p.y + okArea.y + 55));
        EXPECT_FALSE(app().popup->GetShowState());
        EXPECT_EQ(app().label->GetText(), "Closed");

        driver.Pinch(onScreen(Point(60, 150)), onScreen(Point(30, 120)));
        // Two is reached only if a single move event saw both fingers down; two separate drags
        // would leave it at 1.
        EXPECT_EQ(app().form->maxFingers, 2);
        driver.Softkey(0);
        EXPECT_EQ(app().softkeys, 1);

        std::unique_ptr<Graphics::Bitmap> screen(driver.ScreenN());
        ASSERT_TRUE(screen);
        Graphics::BufferInfo info;
        // The pixels may be read between Lock and Unlock. The index below counts in whole 32-bit
        // pixels and takes rows to follow each other without padding.
        ASSERT_EQ(screen->Lock(info), Base::E_SUCCESS);
        const auto pixel = [&](const Point& at) {
            const Point s = onScreen(at);
            return static_cast<const std::uint32_t*>(info.pPixels)[s.y * info.width + s.x];
        };
        // The first and last pixels of the block, (150, 200) and (189, 229), are red and the one
        // to its left, (149, 200), is not. That catches a block shifted by one pixel or an area
        // converted with the wrong offset.
        EXPECT_EQ(pixel(Point(PAINTED.x, PAINTED.y)), 0xFFFF0000u);
        EXPECT_EQ(pixel(Point(PAINTED.x + PAINTED.width - 1, PAINTED.y + PAINTED.height - 1)),
                  0xFFFF0000u);
        EXPECT_EQ(pixel(Point(PAINTED.x - 1, PAINTED.y)), 0xFF000000u); // the form's black
        screen->Unlock();
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
    EXPECT_TRUE(ExampleApp::terminated);
}
