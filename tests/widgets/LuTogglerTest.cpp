// The two-state button: which picture the button shows, normal and pressed, in each state,
// and the exact size its pictures must have.
#include "widgets/LuToggler.h"
#include "Recording.h"

#include "platform/ui/TouchInput.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Osp;
using namespace Osp::Ui::Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;
const Rectangle BUTTON(20, 30, 47, 33);
const Point INSIDE(BUTTON.x + 23, BUTTON.y + 16);

class TogglerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        driver.GetFrame()->AddControl(*form);
        button = new Button();
        button->Construct(BUTTON, "");
        form->AddControl(*button);
        writePicture("act.png", BUTTON.width, BUTTON.height, RED);
        writePicture("deact.png", BUTTON.width, BUTTON.height, GREEN);
        form->RequestRedraw(true);
        driver.Settle();
    }

    // A solid PNG in the pictures folder, reached as /Media/Images/<name>.
    void writePicture(const std::string& name, int width, int height, std::uint32_t argb)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(argb);
        ASSERT_TRUE(image.save(QString::fromStdString(driver.PicturesDir() + "/" + name), "PNG"));
    }

    // What the button shows, then what it shows while a finger is down on it.
    std::pair<std::uint32_t, std::uint32_t> looks()
    {
        driver.Settle();
        const std::uint32_t normal = screenPixel(driver, INSIDE);
        Ui::TouchInput::Press(0, INSIDE);
        driver.Settle();
        const std::uint32_t pressed = screenPixel(driver, INSIDE);
        // Released outside, so that the button reports no action.
        Ui::TouchInput::Move(0, Point(200, 300));
        Ui::TouchInput::Release(0, Point(200, 300));
        driver.Settle();
        return {normal, pressed};
    }

    Driver driver;
    Form* form = nullptr;
    Button* button = nullptr;
};

} // namespace

TEST_F(TogglerTest, NormalShowsTheStatePressedShowsTheOther)
{
    LuToggler toggler(*button, "/Media/Images/act.png", "/Media/Images/deact.png", false);
    ASSERT_EQ(toggler.Construct(), Base::E_SUCCESS);
    EXPECT_EQ(looks(), std::make_pair(GREEN, RED));
    toggler.toggleTo(true, true);
    EXPECT_EQ(looks(), std::make_pair(RED, GREEN));
    toggler.toggleTo(false, false);
    form->RequestRedraw(true);
    EXPECT_EQ(looks(), std::make_pair(GREEN, RED));
}

TEST_F(TogglerTest, ToggleToTheCurrentStateLoadsNothing)
{
    LuToggler toggler(*button, "/Media/Images/act.png", "/Media/Images/deact.png", true);
    ASSERT_EQ(toggler.Construct(), Base::E_SUCCESS);
    writePicture("act.png", BUTTON.width, BUTTON.height, BLUE);
    toggler.toggleTo(true, true);
    EXPECT_EQ(looks(), std::make_pair(RED, GREEN)); // the old pictures stay
    toggler.toggleTo(false, true);
    EXPECT_EQ(looks(), std::make_pair(GREEN, BLUE)); // both loaded again
}

TEST_F(TogglerTest, ConstructWantsBothPicturesAtTheButtonsExactSize)
{
    const std::uint32_t plain = looks().first; // the button's own look
    struct Case
    {
        int actWidth, actHeight;
        const char* deactPath;
        bool ok;
    };
    const Case cases[] = {
        {BUTTON.width + 1, BUTTON.height, "/Media/Images/deact.png", false},
        {BUTTON.width - 1, BUTTON.height, "/Media/Images/deact.png", false},
        {BUTTON.width, BUTTON.height + 1, "/Media/Images/deact.png", false},
        {BUTTON.width, BUTTON.height, "/Media/Images/missing.png", false},
        {BUTTON.width, BUTTON.height, "/Media/Images/deact.png", true},
    };
    for (const Case& c : cases) {
        auto* fresh = new Button();
        fresh->Construct(BUTTON, "");
        form->RemoveControl(*button);
        form->AddControl(*fresh);
        button = fresh;
        writePicture("act.png", c.actWidth, c.actHeight, RED);
        LuToggler toggler(*button, "/Media/Images/act.png", c.deactPath, false);
        EXPECT_EQ(toggler.Construct() == Base::E_SUCCESS, c.ok)
            << c.actWidth << " x " << c.actHeight << ", " << c.deactPath;
        form->RequestRedraw(true);
        const auto shown = looks();
        if (c.ok) {
            EXPECT_EQ(shown, std::make_pair(GREEN, RED));
        } else if (c.actWidth != BUTTON.width || c.actHeight != BUTTON.height) {
            // The first picture is refused: no new background at all.
            EXPECT_EQ(shown.first, plain);
        } else {
            // The activated picture, applied before the failure, stays as the pressed one.
            EXPECT_EQ(shown, std::make_pair(plain, RED));
        }
    }
}
