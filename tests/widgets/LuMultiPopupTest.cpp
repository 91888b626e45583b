// The popup as its owner and the user meet it: each mode built, answered by a tap or by its
// timer, and read back by the owner after the done event.
#include "widgets/LuMultiPopup.h"
#include "Recording.h"
#include "widgets/LuEventLabel.h"
#include "widgets/LuSlider.h"

#include "imaging/Bitmaps.h"

#include "platform/app/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CheckButton.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <functional>

using namespace Osp;
using namespace Osp::Ui::Controls;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;
using Mode = LuMultiPopup::LuMultiPopupMode;

namespace {

// The popup gets this id in its constructor, and the tests expect it back as the id of the event
// that reports an answer.
constexpr long DONE_ID = 132019061;
// The colour expected where the preview square shows no picture. Both colours carry a full alpha
// byte because they are compared directly with what screenPixel returns.
constexpr std::uint32_t POPUP_CLIENT = 0xFFF4F4F4;
constexpr std::uint32_t PICTURE = 0xFF3070B0;

// A program with one form that owns one popup, as the editor and the file form do.
class PopupApp : public App::Application
{
public:
    static App::Application* Create() { return new PopupApp(); }
    // The cast holds only while the running application was made by Create above, as it is inside
    // runWithPopup.
    static PopupApp& Get() { return *static_cast<PopupApp*>(App::Application::GetInstance()); }

    // The form has to be constructed and in the frame before the popup is made, because the popup
    // takes a reference to it. A failure at either step returns false, and popup then stays null.
    bool OnAppInitializing(App::AppRegistry&) override
    {
        form = new Recording<Form>();
        if (form->Construct(FORM_STYLE_NORMAL) != Base::E_SUCCESS ||
            Driver::Active().GetFrame()->AddControl(*form) != Base::E_SUCCESS)
            return false;
        popup = std::make_unique<LuMultiPopup>(*form, DONE_ID);
        return popup->Construct() == Base::E_SUCCESS;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override
    {
        // The popup refers to the form, so it is destroyed here, while the program is still
        // ending, and not later with the members of the application object.
        popup.reset();
        return true;
    }

    // A plain pointer that nothing here deletes: the form is handed to the frame in
    // OnAppInitializing. It records the events it receives, which is how the tests see the popup's
    // answers.
    Recording<Form>* form = nullptr;
    std::unique_ptr<LuMultiPopup> popup;
};

// Runs the script inside the program, with the popup and its owner at hand.
void runWithPopup(const std::function<void(Driver&, LuMultiPopup&, Recording<Form>&)>& script,
                  Driver::Options options = Driver::Options())
{
    // The script runs inside driver.Run, when the application exists and its popup is built. An
    // ASSERT in a script leaves only the script, so the program still ends normally and its result
    // is checked below.
    Driver driver(options);
    const Base::result r = driver.Run(
        PopupApp::Create, [&] { script(driver, *PopupApp::Get().popup, *PopupApp::Get().form); });
    EXPECT_EQ(r, Base::E_SUCCESS);
}

// The popup's child's rectangle on the screen.
Rectangle onScreen(const LuMultiPopup& popup, const Ui::Control& child)
{
    // A child's bounds count from the client area, and the client area's from the popup, so the
    // three offsets add up. A popup at (20, 100) with its client area at (0, 30) puts a child at
    // (4, 4) on screen position (24, 134).
    const Rectangle p = popup.GetBounds();
    const Rectangle client = popup.GetClientAreaBounds();
    const Rectangle c = child.GetBounds();
    return Rectangle(p.x + client.x + c.x, p.y + client.y + c.y, c.width, c.height);
}

Point centreOf(const LuMultiPopup& popup, const Ui::Control& child)
{
    // Taps need screen positions, so the halves are added to the screen rectangle. For a 78 × 26
    // button the tap lands 39 pixels right of and 13 below its corner.
    const Rectangle r = onScreen(popup, child);
    return Point(r.x + r.width / 2, r.y + r.height / 2);
}

template <class C> C* child(const LuMultiPopup& popup, int index)
{
    // The result is null when the control at the index is of another type, so callers can use it
    // as a type test, as buttonsOf does.
    return dynamic_cast<C*>(popup.GetControl(index));
}

// The popup's buttons, in the order they were added.
std::vector<Button*> buttonsOf(const LuMultiPopup& popup)
{
    // The tests pick buttons by position in this list, OK at 0 and Cancel at 1, so a changed order
    // of adding them breaks those tests. The pointers are fetched again after each show call,
    // since that call may replace the children.
    std::vector<Button*> buttons;
    for (int i = 0; i < popup.GetControlCount(); ++i)
        if (auto* b = child<Button>(popup, i)) buttons.push_back(b);
    return buttons;
}

} // namespace

TEST(MultiPopup, TimedMessageClosesItselfAndReportsMsg)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        // The last argument is the time. A positive one gives a message without a button, which
        // only its timer can answer.
        popup.showMessage("Note", "Picture saved.", 1);
        driver.Settle();
        EXPECT_EQ(popup.getMode(), LuMultiPopup::MSG);
        EXPECT_TRUE(popup.GetShowState());
        EXPECT_EQ(popup.GetControlCount(), 1); // the text, no button
        EXPECT_EQ(popup.GetTitleText(), "Note");
        EXPECT_EQ(popup.GetSize(), LuMultiPopup::mMsgDim);
        // The wait ends as soon as the event arrives. The 5000 is only an upper limit that keeps a
        // missing event from hanging the test.
        ASSERT_TRUE(driver.WaitUntil([&] { return !owner.events.empty(); }, 5000));
        EXPECT_EQ(owner.events.size(), 1u);
        EXPECT_EQ(owner.events[0].id, DONE_ID);
        EXPECT_EQ(popup.getMode(), LuMultiPopup::MSG);
        EXPECT_TRUE(popup.GetShowState()); // the owner hides it
        // The window is expected to be hidden as soon as this call returns, with no Settle in
        // between.
        popup.hideOnNextDraw();
        EXPECT_FALSE(popup.GetShowState());

        // The timer is made once and serves the next timed message too.
        popup.showMessage("Note", "Again.", 1);
        // The list was not cleared after the first message, so the second answer makes its size 2.
        ASSERT_TRUE(driver.WaitUntil([&] { return owner.events.size() == 2; }, 5000));
    });
}

TEST(MultiPopup, MessageWithoutTimeStaysUntilOk)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        popup.showMessage("Error", "Could not save image!", 0);
        // With a time of 0 there is no timer, so the OK button is the only way to answer.
        const std::vector<Button*> buttons = buttonsOf(popup);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->GetText(), "OK");
        const Rectangle client = popup.GetClientAreaBounds();
        // The button is centred, and its 26 pixels start 30 above the client's bottom, which
        // leaves 4 free below it. In a client 200 wide it would start at x = (200 - 78) / 2 = 61.
        EXPECT_EQ(buttons[0]->GetBounds(),
                  Rectangle((client.width - 78) / 2, client.height - 30, 78, 26));
        // The text starts 4 pixels down and ends at client.height - 38, which is 8 pixels above
        // the button's top edge.
        EXPECT_EQ(child<Label>(popup, 0)->GetBounds(),
                  Rectangle(4, 4, client.width - 8, client.height - 42));
        // The condition never holds, so this simply lets 1300 pass while the program keeps
        // running. A timer started by mistake with a short time would show up as an event.
        driver.WaitUntil([] { return false; }, 1300);
        EXPECT_TRUE(owner.events.empty());
        driver.Tap(centreOf(popup, *buttons[0]));
        ASSERT_EQ(owner.events.size(), 1u);
        EXPECT_EQ(popup.getMode(), LuMultiPopup::MSG);

        // A negative time starts no timer, so the message keeps its OK button.
        popup.showMessage("Error", "Could not save image!", -3);
        EXPECT_EQ(buttonsOf(popup).size(), 1u);
    });
}

TEST(MultiPopup, OkCancelAnswersWhichButtonClosedIt)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        // The order matters: the last Cancel follows an OK on the same popup, so a result left
        // over from the round before would be noticed.
        for (const bool first : {false, true, false}) {
            owner.events.clear();
            popup.showOkCancel("Question", "Discard the edit?");
            const std::vector<Button*> buttons = buttonsOf(popup);
            ASSERT_EQ(buttons.size(), 2u);
            EXPECT_EQ(buttons[0]->GetText(), "OK");
            EXPECT_EQ(buttons[1]->GetText(), "Cancel");
            // The tap goes to OK when a true result is wanted and to Cancel otherwise. Each has to
            // give exactly one event, and only getOkCancelResult tells them apart.
            driver.Tap(centreOf(popup, *buttons[first ? 0 : 1]));
            ASSERT_EQ(owner.events.size(), 1u);
            EXPECT_EQ(popup.getMode(), LuMultiPopup::OK_CANCEL);
            EXPECT_EQ(popup.getOkCancelResult(), first);
            popup.hideOnNextDraw();
        }
        // The third and fourth arguments name the buttons in their order. The calls above leave
        // them out and get OK and Cancel.
        popup.showOkCancel("Question", "Load?", "Load", "Resume");
        EXPECT_EQ(buttonsOf(popup)[1]->GetText(), "Resume");
    });
}

TEST(MultiPopup, CheckBoxReportsItsLastStateOnlyOnOk)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        struct Case
        {
            bool checked;
            int taps;
            bool result;
        };
        // Each tap flips the box: from unchecked, one tap gives true and two give false again, and
        // from checked, one tap gives false. This tells the final state apart from both the
        // initial state and the mere fact of a tap.
        for (const Case c : {Case{false, 1, true}, Case{false, 2, false}, Case{true, 1, false}}) {
            owner.events.clear();
            popup.showCheckBox("Hint", "Tap a picture to open it.", "Do not show again", c.checked);
            // The children are found by position: the message text at 0, the box at 1 and the
            // box's own text at 2.
            auto* box = child<CheckButton>(popup, 1);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->IsSelected(), c.checked);
            const Rectangle client = popup.GetClientAreaBounds();
            // The box starts 70 pixels above the client's bottom and is 36 high, so it ends 34
            // pixels above it.
            EXPECT_EQ(box->GetBounds(), Rectangle(4, client.height - 70, 53, 36));
            auto* text = child<Label>(popup, 2);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->GetText(), "Do not show again");
            EXPECT_EQ(text->GetTextStyle(), LABEL_TEXT_STYLE_ITALIC);
            for (int i = 0; i < c.taps; ++i) driver.Tap(centreOf(popup, *box));
            EXPECT_TRUE(owner.events.empty()) << "the check box answers nothing";
            // Tapping the button is what sends the answer. The result is read after that and
            // before the popup is hidden and set up for the next case.
            driver.Tap(centreOf(popup, *buttonsOf(popup).at(0)));
            ASSERT_EQ(owner.events.size(), 1u);
            EXPECT_EQ(popup.getMode(), LuMultiPopup::CHECK_BOX);
            EXPECT_EQ(popup.getCheckBoxResult(), c.result);
            popup.hideOnNextDraw();
        }
    });
}

TEST(MultiPopup, EmptyTextsBuildNothingAndAnswerAtOnce)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        // The first four setups each leave out one text their mode needs, whatever the time or the
        // check state. The last one gives valid texts but a mode outside the known ones.
        const std::function<void()> setups[] = {
            [&] { popup.showMessage("", "text", 0); },
            [&] { popup.showMessage("title", "", 3); },
            [&] { popup.showOkCancel("", "text", "OK", "Cancel"); },
            [&] { popup.showCheckBox("title", "text", "", true); },
            [&] {
                // The message is prepared completely first, so the mode set afterwards is the only
                // reason why show() builds nothing.
                popup.setupMsgMode("title", "text", 0);
                popup.setMode(Mode(7));
                popup.show();
            },
        };
        // The setups share one popup, so each also has to clear what an earlier one might have
        // left.
        for (const auto& setup : setups) {
            owner.events.clear();
            setup();
            EXPECT_EQ(popup.getMode(), LuMultiPopup::NONE);
            EXPECT_EQ(popup.GetControlCount(), 0);
            // A modal window without a button could never close: it stays hidden.
            EXPECT_FALSE(popup.GetShowState());
            // The owner's event is looked for only after the program has had a chance to deliver
            // it. Without an answer here the owner would wait for a popup that never appeared.
            driver.Settle();
            ASSERT_EQ(owner.events.size(), 1u);
            EXPECT_EQ(owner.events[0].id, DONE_ID);
            EXPECT_EQ(popup.getScaleResult(), Dimension(-1, -1));
        }
    });
}

TEST(MultiPopup, PendingTimedCloseDoesNotAnswerTheNextQuestion)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        // This message is replaced before its time of 1 is over. The wait of 1500 below outlasts
        // that time, so a timer still running would answer the question in the user's place.
        popup.showMessage("Note", "Picture saved.", 1);
        popup.showOkCancel("Question", "Discard the edit?");
        driver.WaitUntil([] { return false; }, 1500);
        EXPECT_TRUE(owner.events.empty());
        EXPECT_TRUE(popup.GetShowState());
        EXPECT_EQ(popup.getMode(), LuMultiPopup::OK_CANCEL);
    });
}

TEST(MultiPopup, ScaleDialogFollowsTheHeightSlider)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        const auto picture = solidBitmap(Dimension(400, 300), PICTURE);
        // Before any scale dialog was set up the result is -1 by -1, which an owner can tell from
        // every real size.
        EXPECT_EQ(popup.getScaleResult(), Dimension(-1, -1));
        // The three calls belong in this order: the picture is prepared, the mode chosen, and
        // show() builds the dialog from both.
        popup.setupScaleMode(*picture);
        popup.setMode(LuMultiPopup::SCALE);
        popup.show();
        driver.Settle();
        ASSERT_EQ(popup.getMode(), LuMultiPopup::SCALE);
        EXPECT_EQ(popup.GetTitleText(), "Scale");
        EXPECT_EQ(popup.GetSize(), LuMultiPopup::mScaleDim);
        // The seven are the preview, four labels, the slider and the button.
        ASSERT_EQ(popup.GetControlCount(), 7);
        int minH = 0, maxH = 0;
        // The limits come from the function itself, so the expectations below follow it and hold
        // no fixed heights. The flag is true for a picture that is not RGB565, as the next scale
        // test shows.
        LuFunctions::fillMinMaxHeight(true, Dimension(400, 300), minH, maxH);

        // The 120 × 90 preview is centred in its 120 × 120 square.
        const Rectangle preview = onScreen(popup, *popup.GetControl(0));
        EXPECT_EQ(preview.width, 120);
        EXPECT_EQ(preview.height, 120);
        // A picture of 400 × 300 fitted to 120 wide is 90 high, which leaves 30 rows, 15 above and
        // 15 below. It covers rows 15 to 104, and the four probes sit on both sides of each edge.
        for (const auto& [y, colour] : std::vector<std::pair<int, std::uint32_t>>{
                 {14, POPUP_CLIENT}, {15, PICTURE}, {104, PICTURE}, {105, POPUP_CLIENT}})
            EXPECT_EQ(screenPixel(driver, Point(preview.x + 60, preview.y + y)), colour)
                << "preview row " << y;

        // From the top: percent, width, "x", height; the slider at their bottom left.
        auto* percent = child<Label>(popup, 1);
        // The labels were added in another order than they are read on the screen: "x" and the
        // height come before the width.
        auto* times = child<Label>(popup, 2);
        auto* height = child<Label>(popup, 3);
        auto* width = child<Label>(popup, 4);
        auto* slider = dynamic_cast<LuSlider*>(popup.GetControl(LuMultiPopup::HEIGHT_SLIDER_NAME));
        ASSERT_TRUE(percent && times && height && width && slider);
        EXPECT_EQ(popup.GetControl(5), slider);
        // Showing the dialog drew the slider: its knob at 300 of the range.
        const Rectangle knobArea = onScreen(popup, *slider);
        // The slider is 120 pixels wide, so a value's share of the range gives its x. With limits
        // of 100 and 500, for example, 300 would be at 120 × 200 / 400 = 60.
        const int knobAt300 = 120 * (300 - minH) / (maxH - minH);
        EXPECT_EQ(screenPixel(driver, Point(knobArea.x + knobAt300, knobArea.y + 15)),
                  LuSlider::mSlideColor.GetRGB32());
        // The texts are read anew on each call and put in reading order, so one comparison covers
        // all four labels.
        const auto texts = [&] {
            return std::vector<Base::String>{percent->GetText(), width->GetText(), times->GetText(),
                                             height->GetText()};
        };
        EXPECT_EQ(texts(), (std::vector<Base::String>{"100%", "400", "x", "300"}));
        EXPECT_LT(percent->GetBounds().y, width->GetBounds().y);
        EXPECT_LT(times->GetBounds().y, height->GetBounds().y);
        EXPECT_EQ(height->GetBounds().y + height->GetBounds().height,
                  slider->GetBounds().y + slider->GetBounds().height);
        EXPECT_EQ(slider->getMin(), minH);
        EXPECT_EQ(slider->getMax(), maxH);
        EXPECT_EQ(slider->getVal(), 300);

        // Half of the source height gives 50% and the width 150 × 400 / 300 = 200. The labels hear
        // of it through events, so they are read only after Settle.
        slider->setVal(150);
        driver.Settle();
        EXPECT_EQ(texts(), (std::vector<Base::String>{"50%", "200", "x", "150"}));
        EXPECT_EQ(popup.getScaleResult(), Dimension(200, 150));

        // A finger on the knob: the labels follow every step.
        driver.Settle(); // the knob is drawn at 150
        const Rectangle s = onScreen(popup, *slider);
        // The knob has moved since the first probe, and a drag starts only close to it, so the
        // press position is worked out again for 150.
        const int knob = 120 * (150 - minH) / (maxH - minH);
        driver.PressMoveRelease(Point(s.x + knob, s.y + 15), Point(s.x + 100, s.y + 15));
        // The value follows the finger's x in the slider, truncated. With limits of 100 and 500, x
        // = 100 would give 100 + 100 × 400 / 120 = 433.
        const int v = minH + 100 * (maxH - minH) / 120;
        EXPECT_EQ(slider->getVal(), v);
        const Dimension result = popup.getScaleResult();
        // The popup returns the slider's value as the height and derives the width from it with
        // the source's aspect ratio. The label and the result must therefore show the same width.
        EXPECT_EQ(result, Dimension(getWidthForHeightAR(v, Dimension(400, 300)), v));
        EXPECT_EQ(height->GetText(), Base::Integer::ToString(v));
        EXPECT_EQ(width->GetText(), Base::Integer::ToString(result.width));
        EXPECT_TRUE(owner.events.empty()) << "the slider tells the labels, not the owner";

        driver.Tap(centreOf(popup, *buttonsOf(popup).at(0)));
        ASSERT_EQ(owner.events.size(), 1u);
        EXPECT_EQ(popup.getMode(), LuMultiPopup::SCALE);
        // The children are still there after the answer, because the owner reads the result before
        // it hides or reuses the popup.
        EXPECT_EQ(buttonsOf(popup).at(0)->GetText(), "Next");

        // Setting up another mode drops the scale dialog, so its size can't be taken for an answer
        // to the new message.
        popup.showMessage("Note", "text", 0);
        EXPECT_EQ(popup.getScaleResult(), Dimension(-1, -1));
    });
}

TEST(MultiPopup, ScaleRangeFollowsTheColourDepthAndOddPicturesBuildNothing)
{
    runWithPopup([](Driver& driver, LuMultiPopup& popup, Recording<Form>& owner) {
        struct Case
        {
            Dimension size;
            Graphics::BitmapPixelFormat format;
            bool built;
        };
        // The first two cases differ only in pixel format, and so only in the limits. Fitted to
        // 120 wide, 4000 × 8 would be 120 × 8 / 4000 = 0.24 rows high, which is no picture.
        const Case cases[] = {
            {Dimension(47, 33), Graphics::BITMAP_PIXEL_FORMAT_RGB565, true},
            {Dimension(47, 33), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, true},
            {Dimension(33, 47), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, true},
            {Dimension(4000, 8), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, false}, // no preview
            {Dimension(7, 7), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, false},    // below the limits
        };
        for (const Case& c : cases) {
            owner.events.clear();
            const auto picture = solidBitmap(c.size, PICTURE, c.format);
            popup.setupScaleMode(*picture);
            popup.setMode(LuMultiPopup::SCALE);
            popup.show();
            driver.Settle();
            // The lookup by name gives null when no dialog was built, so the same line serves the
            // built and the refused cases.
            const auto* slider =
                dynamic_cast<LuSlider*>(popup.GetControl(LuMultiPopup::HEIGHT_SLIDER_NAME));
            EXPECT_EQ(popup.getMode() == LuMultiPopup::SCALE, c.built)
                << c.size.width << " x " << c.size.height;
            if (!c.built) {
                EXPECT_FALSE(slider);
                EXPECT_EQ(owner.events.size(), 1u); // answered at once, nothing shown
                EXPECT_EQ(popup.getScaleResult(), Dimension(-1, -1));
                continue;
            }
            ASSERT_TRUE(slider);
            int minH = 0, maxH = 0;
            // Only RGB565 passes false here, so the same size can have other height limits at
            // another colour depth.
            LuFunctions::fillMinMaxHeight(c.format != Graphics::BITMAP_PIXEL_FORMAT_RGB565, c.size,
                                          minH, maxH);
            EXPECT_EQ(slider->getMax(), maxH);
            // The dialog starts at the picture's own height. The expected width goes through
            // getWidthForHeightAR, as the dialog's does, and is not simply taken from the picture.
            EXPECT_EQ(popup.getScaleResult(),
                      Dimension(getWidthForHeightAR(c.size.height, c.size), c.size.height));
            popup.hideOnNextDraw();
        }
    });
}

// Each mode at the product's scale, saved as PNG when VERBELO_SCREENSHOT_DIR names a folder.
TEST(MultiPopup, EveryModeDrawsAtTheScreensResolution)
{
    Driver::Options options;
    // At scale 2 the popup's bounds stay in logical units while the screen image is in physical
    // pixels, so every coordinate below is doubled.
    options.scale = 2;
    runWithPopup(
        [](Driver& driver, LuMultiPopup& popup, Recording<Form>&) {
            // The scale entry captures the picture by reference, so it is declared outside the
            // table and lives until the last mode is closed.
            const auto picture = solidBitmap(Dimension(400, 300), PICTURE);
            const std::pair<const char*, std::function<void()>> modes[] = {
                {"msg", [&] { popup.showMessage("Note", "The picture was saved.", 0); }},
                {"okcancel",
                 [&] { popup.showOkCancel("Question", "Discard the changes to the picture?"); }},
                {"checkbox",
                 [&] {
                     popup.showCheckBox("Hint", "Tap a picture to open it in the editor.",
                                        "Do not show this again", false);
                 }},
                {"scale",
                 [&] {
                     popup.setupScaleMode(*picture);
                     popup.setMode(LuMultiPopup::SCALE);
                     popup.show();
                 }},
            };
            const char* dir = std::getenv("VERBELO_SCREENSHOT_DIR");
            for (const auto& [name, open] : modes) {
                open();
                driver.Settle();
                EXPECT_NE(popup.getMode(), LuMultiPopup::NONE) << name;
                const QImage screen = driver.ScreenImage();
                EXPECT_EQ(screen.size(), QSize(480, 800)) << name;
                // The title bar's text is drawn at physical resolution: its pixels differ
                // from the bar's own colour somewhere in the middle.
                const Rectangle p = popup.GetBounds();
                // One logical pixel inside the popup's corner there is bar and no text, which
                // makes it the colour to compare with.
                const QRgb bar = screen.pixel(p.x * 2 + 2, p.y * 2 + 2);
                bool text = false;
                // The scan follows one row, 14 logical pixels down, in physical steps and leaves
                // out 20 logical pixels at each side. For a popup 200 wide that is (200 - 40) × 2
                // = 320 pixels, and one that differs is enough.
                for (int x = (p.x + 20) * 2; x < (p.x + p.width - 20) * 2; ++x)
                    text = text || screen.pixel(x, (p.y + 14) * 2) != bar;
                EXPECT_TRUE(text) << name;
                // Without the variable getenv gives null and nothing is written; the checks above
                // run either way.
                if (dir)
                    screen.save(QDir(dir).filePath(QString("widgets-%1.png").arg(name)), "PNG");
                popup.hideOnNextDraw();
            }
        },
        options);
}
