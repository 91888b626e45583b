// The slider as a finger uses it: where a drag may start, the value a drag gives, who hears
// it and when, and where the knob is drawn.
#include "widgets/LuSlider.h"
#include "Recording.h"

#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Panel.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Osp;
using namespace Osp::Ui::Controls;
using Graphics::Point;
using Graphics::Rectangle;

namespace {

// The editor's placements.
const Rectangle PORTRAIT(63, 310, 145, 53);
// The width differs clearly from the portrait one, so a drag measured on the wrong width gives
// another value.
const Rectangle LANDSCAPE(63, 155, 305, 45);

std::uint32_t rgbOf(const Graphics::Color& c)
{
    // Screen pixels are opaque, so the alpha byte is set before a slider colour is compared with
    // one.
    return c.GetRGB32() | 0xFF000000u;
}

class SliderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        form = new Recording<Form>();
        form->Construct(FORM_STYLE_NORMAL);
        driver.GetFrame()->AddControl(*form);
        // The second receiver of the slider's events. It sits in the form's top left corner, clear
        // of both placements.
        other = new Recording<Panel>();
        other->Construct(Rectangle(0, 0, 10, 10));
        form->AddControl(*other);
    }

    // A slider on the form, drawn; null when Construct fails.
    LuSlider* addSlider(int min, int max, int initial, bool emitOnEveryChange = false,
                        const Rectangle& portrait = PORTRAIT,
                        const Rectangle& landscape = LANDSCAPE)
    {
        // The form is the slider's owner and first receiver, and other the second one. Until
        // AddControl nobody else holds the slider, so a refused one is deleted here.
        auto* s = new LuSlider(form, portrait, landscape, min, max, emitOnEveryChange, other);
        if (s->Construct(initial) != Base::E_SUCCESS) {
            delete s;
            return nullptr;
        }
        form->AddControl(*s);
        // Callers press the knob or read pixels right away, so the slider has to be drawn before
        // it is returned.
        form->RequestRedraw(true);
        driver.Settle();
        return s;
    }

    // A point of the slider's own coordinates on the screen.
    static Point at(const LuSlider& s, int x)
    {
        // The y is the middle of the slider's height, where the knob can be met. For the portrait
        // placement x = 11 gives the screen point (74, 336).
        return Point(s.GetBounds().x + x, s.GetBounds().y + s.GetHeight() / 2);
    }

    Driver driver;
    Recording<Form>* form = nullptr;
    Recording<Panel>* other = nullptr;
};

} // namespace

TEST_F(SliderTest, ConstructRefusesEveryBrokenPrecondition)
{
    struct Case
    {
        int min, max, initial;
        Rectangle portrait, landscape;
        bool ok;
    };
    // The limits are tested from both sides: a width of 50 passes and 49 fails, a height of 5
    // passes and 4 fails, and an initial value may equal the maximum but not exceed it. Both
    // placements are checked, whichever is in use. The last range would not fit an int.
    const Case cases[] = {
        {0, 200, 0, PORTRAIT, LANDSCAPE, true},
        {-1, 200, 0, PORTRAIT, LANDSCAPE, false},
        {5, 5, 5, PORTRAIT, LANDSCAPE, false},
        {6, 5, 5, PORTRAIT, LANDSCAPE, false},
        {0, 200, -1, PORTRAIT, LANDSCAPE, false},
        {0, 200, 201, PORTRAIT, LANDSCAPE, false},
        {0, 200, 200, PORTRAIT, LANDSCAPE, true},
        {0, 200, 0, Rectangle(0, 0, 50, 5), LANDSCAPE, true},
        {0, 200, 0, Rectangle(0, 0, 49, 5), LANDSCAPE, false},
        {0, 200, 0, Rectangle(0, 0, 50, 4), LANDSCAPE, false},
        {0, 200, 0, PORTRAIT, Rectangle(0, 0, 49, 5), false},
        {0, 200, 0, PORTRAIT, Rectangle(0, 0, 50, 4), false},
        {0, 200, 0, Rectangle(-1, 0, 50, 5), LANDSCAPE, false},
        {0, 200, 0, PORTRAIT, Rectangle(0, -1, 50, 5), false},
        {INT_MIN, INT_MAX, 0, PORTRAIT, LANDSCAPE, false},
    };
    for (const Case& c : cases) {
        LuSlider s(form, c.portrait, c.landscape, c.min, c.max, false, nullptr);
        EXPECT_EQ(s.Construct(c.initial) == Base::E_SUCCESS, c.ok)
            << c.min << ".." << c.max << " at " << c.initial << ", portrait width "
            << c.portrait.width << " height " << c.portrait.height;
        // The initial value is kept even when Construct refuses it, as with 201 in a range that
        // ends at 200.
        EXPECT_EQ(s.getVal(), c.initial);
    }
}

TEST_F(SliderTest, DragTellsTheFormAndTheReceiverOnceAtItsEnd)
{
    struct Case
    {
        int min, max, toX, expected;
    };
    // Width 145: the value is min + x × range / 145, truncated, with x clamped to 0..145.
    const Case cases[] = {
        {0, 200, 144, 198},
        {0, 200, 1, 1},
        {0, 200, 145 + 30, 200},
        {0, 200, -30, 0},
        {10, 20, 73, 15},
        {0, 2000000000, 144, 1986206896}, // the product needs more than 32 bits
    };
    for (const Case& c : cases) {
        // The drag starts at the end away from its target, so the value has to change. A target of
        // x = 1 starts at the maximum.
        const int start = c.toX < 50 ? c.max : c.min;
        LuSlider* s = addSlider(c.min, c.max, start);
        ASSERT_TRUE(s);
        form->events.clear();
        other->events.clear();
        // The knob is 20 pixels wide and stays one pixel inside the slider, so its centre is 11
        // pixels from either end.
        const int knobCentre = start == c.min ? 11 : 145 - 11;
        // Dragging to 144 gives 144 × 200 / 145 = 198.6, cut to 198, and to 73 in 10..20 gives 10
        // + 5 = 15. A target of 175 lies beyond the slider and counts as 145, the maximum.
        driver.PressMoveRelease(at(*s, knobCentre), at(*s, c.toX));
        EXPECT_EQ(s->getVal(), c.expected) << "to x " << c.toX;
        // One event for the whole drag: the moves on the way are not reported by a slider that
        // tells only the end.
        ASSERT_EQ(form->events.size(), 1u) << "to x " << c.toX;
        EXPECT_EQ(form->events[0].id, LuSlider::VALUE_EVENT_ID);
        EXPECT_EQ(form->events[0].value, c.expected);
        EXPECT_EQ(other->values(), std::vector<int>{c.expected});
        // Every round uses the same placement, so the old slider has to go before the next one is
        // added.
        form->RemoveControl(*s);
    }
}

TEST_F(SliderTest, KnobIsGrabbedOnlyWithinTwentyPixels)
{
    LuSlider* s = addSlider(0, 200, 100);
    ASSERT_TRUE(s);
    // Value 100 of 200 on 145 pixels: centre 72, so the knob covers 62..81.
    struct Case
    {
        int pressX;
        bool grabs;
    };
    // The knob's 62..81 widened by 20 on each side gives 42..101. The cases are the last pixel
    // inside and the first outside at each end.
    const Case cases[] = {{62 - 21, false}, {62 - 20, true}, {62 + 39, true}, {62 + 40, false}};
    for (const Case& c : cases) {
        form->events.clear();
        driver.PressMoveRelease(at(*s, c.pressX), at(*s, c.pressX + 10));
        // The value comes from where the finger ends, not from how far it moved. A press at 42
        // ends at 52, and 52 × 200 / 145 gives 71.
        const int expected = c.grabs ? (c.pressX + 10) * 200 / 145 : 100;
        EXPECT_EQ(s->getVal(), expected) << "press at " << c.pressX;
        EXPECT_EQ(form->events.size(), c.grabs ? 1u : 0u) << "press at " << c.pressX;
        // The knob goes back to 62..81 and is drawn there, since the next press is measured from
        // that place. This slider reports no setVal, so the event list stays unaffected.
        s->setVal(100);
        driver.Settle();
    }
    // A press on the knob and a release without moving tell the unchanged value.
    form->events.clear();
    // The position 72 alone would give 72 × 200 / 145 = 99. Getting 100 shows that a press without
    // a move does not recompute the value.
    driver.Tap(at(*s, 72));
    EXPECT_EQ(form->values(), std::vector<int>{100});
}

TEST_F(SliderTest, DisabledSliderIgnoresTouchesButIsDrawn)
{
    LuSlider* s = addSlider(0, 200, 0);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->SetEnabled(false), Base::E_SUCCESS);
    driver.PressMoveRelease(at(*s, 11), at(*s, 100));
    EXPECT_EQ(s->getVal(), 0);
    EXPECT_TRUE(form->events.empty());
    // A fresh redraw is forced, so the knob's pixel comes from the disabled state and not from the
    // drawing before it.
    form->RequestRedraw(true);
    driver.Settle();
    EXPECT_EQ(screenPixel(driver, at(*s, 11)), rgbOf(LuSlider::mSlideColor));

    s->SetEnabled(true);
    // The same drag as above now works and gives 137, so only the disabled state had stopped it.
    driver.PressMoveRelease(at(*s, 11), at(*s, 100));
    EXPECT_EQ(s->getVal(), 100 * 200 / 145);
}

TEST_F(SliderTest, KnobStaysOnePixelInsideEachEnd)
{
    LuSlider* s = addSlider(0, 200, 0);
    ASSERT_TRUE(s);
    const int y = s->GetHeight() / 2;
    // The coordinates count from the slider's corner, so the numbers below can be read as places
    // inside it.
    const auto pixel = [&](int x, int atY) {
        return screenPixel(driver, Point(PORTRAIT.x + x, PORTRAIT.y + atY));
    };
    // The knob's three-pixel outline runs through its outermost pixels and grows one pixel to
    // each side: at the minimum the knob is x = 1..20, its fill 3..18.
    EXPECT_EQ(pixel(0, y), rgbOf(LuSlider::mSlideBorderColor));
    EXPECT_EQ(pixel(3, y), rgbOf(LuSlider::mSlideColor));
    EXPECT_EQ(pixel(18, y), rgbOf(LuSlider::mSlideColor));
    EXPECT_EQ(pixel(19, y), rgbOf(LuSlider::mSlideBorderColor));
    EXPECT_EQ(pixel(40, 2), rgbOf(Graphics::Color::COLOR_MAGENTA)); // above the range bar

    s->setVal(200);
    driver.Settle();
    // Here 145 - 21 = 124, so the knob covers 124..143 and pixel 144 stays free for the grown
    // outline. The fill is 126..141, with the outline at 123 and 142 beside it.
    const int left = PORTRAIT.width - 21;
    EXPECT_EQ(pixel(left - 1, y), rgbOf(LuSlider::mSlideBorderColor));
    EXPECT_EQ(pixel(left + 2, y), rgbOf(LuSlider::mSlideColor));
    EXPECT_EQ(pixel(left + 17, y), rgbOf(LuSlider::mSlideColor));
    EXPECT_EQ(pixel(left + 18, y), rgbOf(LuSlider::mSlideBorderColor));
    // Left of the knob the range bar is filled with its translucent colour over the magenta.
    const std::uint32_t filled = pixel(40, y);
    // The blended colour is not fixed here. It only has to differ from the bare background and
    // from the bar's border, which places the probe inside a filled bar.
    EXPECT_NE(filled, rgbOf(Graphics::Color::COLOR_MAGENTA));
    EXPECT_NE(filled, rgbOf(LuSlider::mRangeBorderColor));
}

TEST_F(SliderTest, SetValTellsOnlyAnEveryChangeSliderOfARealChange)
{
    LuSlider* quiet = addSlider(0, 200, 50);
    ASSERT_TRUE(quiet);
    quiet->setVal(60);
    driver.Settle();
    EXPECT_EQ(quiet->getVal(), 60);
    EXPECT_TRUE(form->events.empty());
    form->RemoveControl(*quiet);

    LuSlider* eager = addSlider(0, 200, 50, true);
    ASSERT_TRUE(eager);
    // The value 50 is no change, and -1 and 201 are outside the range. They are ignored, not moved
    // to the nearest limit, because otherwise 0 and 200 would be reported before 70.
    for (int v : {50, -1, 201, 70, 200}) eager->setVal(v);
    driver.Settle();
    EXPECT_EQ(eager->getVal(), 200);
    EXPECT_EQ(form->values(), (std::vector<int>{70, 200}));
    EXPECT_EQ(other->values(), (std::vector<int>{70, 200}));
}

TEST_F(SliderTest, EveryChangeSliderInAControlTellsThreeReceiversEachStepInOrder)
{
    auto* parent = new Recording<Panel>();
    parent->Construct(Rectangle(20, 20, 200, 100));
    form->AddControl(*parent);
    auto* third = new Recording<Panel>();
    third->Construct(Rectangle(0, 0, 5, 5));
    form->AddControl(*third);
    std::vector<const void*> order;
    // The three receivers write to one shared list, which shows their order across objects; their
    // own lists can't show that.
    for (auto* r : {parent, other, third}) r->order = &order;
    auto* s = new LuSlider(parent, Rectangle(10, 10, 120, 30), 0, 120, true, other, third);
    ASSERT_EQ(s->Construct(0), Base::E_SUCCESS);
    ASSERT_EQ(parent->AddControl(*s), Base::E_SUCCESS);
    form->RequestRedraw(true);
    driver.Settle();

    // The panel's 20 and the slider's 10 add up to x = 30. The y adds half of the slider's height
    // of 30 to both tops, 20 + 10 + 15.
    const Point origin(20 + 10, 20 + 25);
    driver.PressMoveRelease(Point(origin.x + 11, origin.y), Point(origin.x + 91, origin.y), 4);
    // Steps to x = 31, 51, 71, 91 (value = x on 120 pixels of 0..120), then the release.
    const std::vector<int> expected{31, 51, 71, 91, 91};
    // The last value comes twice because the release reports the final value again, even though
    // the last step already did.
    EXPECT_EQ(parent->values(), expected);
    EXPECT_EQ(other->values(), expected);
    EXPECT_EQ(third->values(), expected);
    EXPECT_TRUE(form->events.empty());
    // Each value reaches the three receivers first receiver first.
    for (std::size_t i = 0; i < order.size(); i += 3)
        EXPECT_EQ((std::vector<const void*>(order.begin() + i, order.begin() + i + 3)),
                  (std::vector<const void*>{parent, other, third}));
}

TEST_F(SliderTest, FollowsTheFormsOrientation)
{
    // The form has to follow the device, or turning it below would leave the slider in its
    // portrait place.
    form->SetOrientation(Osp::Ui::ORIENTATION_AUTOMATIC);
    LuSlider* s = addSlider(0, 200, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetBounds(), PORTRAIT);
    driver.TurnDevice();
    driver.Settle();
    EXPECT_EQ(s->GetBounds(), LANDSCAPE);
    // The drag works on the landscape width: 305 pixels.
    driver.PressMoveRelease(at(*s, 11), at(*s, 152));
    // On 305 pixels this is 152 × 200 / 305 = 99. Measured on the portrait width of 145, the same
    // x would be past the end and give 200.
    EXPECT_EQ(s->getVal(), 152 * 200 / 305);
    driver.TurnDevice();
    driver.Settle();
    EXPECT_EQ(s->GetBounds(), PORTRAIT);
}
