// Controls as containers and event receivers: ownership, the platform's moments, posted events
// and their lists, redraw requests and the canvas at physical resolution.
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/base/runtime/Timer.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Panel.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Color;
using Graphics::Rectangle;

namespace {

// Shared by all probes, so that the order of moments across several controls can be read from one
// list. SetUp empties it before each test.
std::vector<std::string> journal;

// An element that says when it goes.
class Token : public Base::Object
{
public:
    // The counter is borrowed and must outlive the token, which writes to it on destruction.
    explicit Token(int* deaths) : mDeaths(deaths) {}
    ~Token() override { ++*mDeaths; }

private:
    int* mDeaths;
};

// A panel that records what the platform calls on it: its moments go into the journal under its
// name, its draws and event ids into its own fields.
class Probe : public Panel
{
public:
    explicit Probe(std::string name, bool failInit = false)
        : mName(std::move(name)), mFail(failInit)
    {}
    Base::result OnInitializing() override
    {
        // Written before the result is given, so a refused probe still leaves its "init" entry.
        journal.push_back("init " + mName);
        return mFail ? Base::E_FAILURE : Base::E_SUCCESS;
    }
    Base::result OnTerminating() override
    {
        journal.push_back("term " + mName);
        return Base::E_SUCCESS;
    }
    Base::result OnDraw() override
    {
        ++draws;
        return Base::E_SUCCESS;
    }
    void OnUserEventReceivedN(Base::Runtime::RequestId id, Base::Collection::IList* args) override
    {
        received.push_back(id);
        // The receiver owns the list it is handed. Deleting it with its elements is what raises
        // the tokens' death count.
        Base::Runtime::DeleteListAndElements(args);
    }
    std::vector<long> received;
    int draws = 0;

private:
    std::string mName;
    bool mFail;
};

// The caller owns the probe until a container accepts it. The control's name is set as well, since
// GetControl searches by it.
Probe* makeProbe(const std::string& name, bool failInit = false)
{
    auto* p = new Probe(name, failInit);
    p->Construct(Rectangle(5, 5, 47, 33));
    p->SetName(name.c_str());
    return p;
}

// Ownership of the list and its tokens passes to the caller, and from there to SendUserEvent.
Base::Collection::IList* listOfTokens(int count, int* deaths)
{
    auto* list = new Base::Collection::ArrayList();
    list->Construct(count);
    for (int i = 0; i < count; ++i) list->Add(new Token(deaths));
    return list;
}

class ControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        driver.StartScreen();
        form = new Form();
        ASSERT_EQ(form->Construct(FORM_STYLE_NORMAL), Base::E_SUCCESS);
        ASSERT_EQ(driver.GetFrame()->AddControl(*form), Base::E_SUCCESS);
    }

    Driver driver;
    Form* form = nullptr;
};

} // namespace

TEST_F(ControlTest, ContainersOwnTheirChildrenAndCallTheMomentsInOrder)
{
    Probe* outer = makeProbe("outer");
    Probe* inner = makeProbe("inner");
    ASSERT_EQ(outer->AddControl(*inner), Base::E_SUCCESS);
    ASSERT_EQ(form->AddControl(*outer), Base::E_SUCCESS);
    // With false the search covers direct children alone; with true it goes down into `outer` as
    // well.
    EXPECT_EQ(form->GetControl("inner", false), nullptr);
    EXPECT_EQ(form->GetControl("inner", true), inner);
    EXPECT_EQ(form->AddControl(*inner), Base::E_INVALID_STATE); // already in a container

    // A failing OnInitializing refuses the child, which stays the caller's.
    std::unique_ptr<Probe> refused(makeProbe("refused", true));
    EXPECT_EQ(form->AddControl(*refused), Base::E_FAILURE);
    EXPECT_EQ(refused->GetParent(), nullptr);
    EXPECT_EQ(form->GetControlCount(), 1);

    // Removing deletes the control, so neither `outer` nor `inner` may be used after this.
    ASSERT_EQ(form->RemoveControl(*outer), Base::E_SUCCESS);
    // Children start before their parent and end after it. "refused" has no "term" entry, as it
    // never became a child.
    EXPECT_EQ(journal, (std::vector<std::string>{"init inner", "init outer", "init refused",
                                                 "term outer", "term inner"}));
    EXPECT_EQ(form->GetControl("outer", true), nullptr);
}

TEST_F(ControlTest, PostedEventsArriveInOrderAfterTheCallbackAndOwnTheirLists)
{
    Probe* probe = makeProbe("p");
    form->AddControl(*probe);
    int deaths = 0;
    // The ids are out of numeric order on purpose: delivery sorted by id would give 1, 2, 3 and
    // fail. Three lists of two tokens make the 6 deaths below.
    for (long id : {3L, 1L, 2L}) probe->SendUserEvent(id, listOfTokens(2, &deaths));
    EXPECT_TRUE(probe->received.empty()); // nothing before the current callback returns
    driver.Settle();
    EXPECT_EQ(probe->received, (std::vector<long>{3, 1, 2}));
    EXPECT_EQ(deaths, 6);

    // Lists for a receiver that is deleted before delivery are deleted with their elements.
    probe->SendUserEvent(9, listOfTokens(3, &deaths));
    // The event is still queued here. Its three tokens bring the count from 6 to 9, though no
    // probe is left to receive them.
    form->RemoveControl(*probe);
    driver.Settle();
    EXPECT_EQ(deaths, 9);
}

TEST_F(ControlTest, RedrawRequestsBeforeTheLoopTurnsAreOneDraw)
{
    Probe* probe = makeProbe("p");
    form->AddControl(*probe);
    driver.Settle();
    // Adding the probe can cause draws of its own, so they are settled first and the count is
    // taken relative to this.
    const int before = probe->draws;
    for (int i = 0; i < 5; ++i) probe->RequestRedraw(true);
    form->RequestRedraw(false);
    driver.Settle();
    EXPECT_EQ(probe->draws, before + 2); // its own request, and its form's drawing of children
}

TEST_F(ControlTest, CanvasDrawsAtPhysicalResolutionInLogicalCoordinates)
{
    driver.ScaleBy(1); // 2 physical pixels per logical one
    std::unique_ptr<Graphics::Canvas> canvas(form->GetCanvasN());
    ASSERT_TRUE(canvas);
    // The bounds stay logical, 240 × 400, while the screen image below is 480 × 800.
    EXPECT_EQ(canvas->GetBounds(), Rectangle(0, 0, 240, 400));
    canvas->FillRectangle(Color::COLOR_GREEN, Rectangle(47, 33, 3, 1));
    canvas.reset();
    form->Show();
    driver.Settle();

    const QImage screen = driver.ScreenImage();
    ASSERT_EQ(screen.size(), QSize(480, 800));
    const QRgb green = 0xFF00FF00, black = 0xFF000000;
    // Logical (47, 33, 3, 1) covers physical columns 94 to 99 and rows 66 to 67. The first two
    // checks are its opposite corners, the next two the first pixels past its right and bottom
    // edges.
    EXPECT_EQ(screen.pixel(94, 66), green);
    EXPECT_EQ(screen.pixel(99, 67), green);
    EXPECT_EQ(screen.pixel(100, 66), black);
    EXPECT_EQ(screen.pixel(94, 68), black);

    // Reading the canvas gives the logical pixels back.
    std::unique_ptr<Graphics::Canvas> again(form->GetCanvasN());
    Color c;
    // Column 49 is the last of the three filled, 47 to 49.
    ASSERT_EQ(again->GetPixel(Graphics::Point(49, 33), c), Base::E_SUCCESS);
    EXPECT_EQ(c, Color::COLOR_GREEN);
    // A draw starts from a clean surface.
    form->Draw();
    // The canvas obtained before the draw sees its result, so it looks at the form's live surface
    // and not at a copy.
    ASSERT_EQ(again->GetPixel(Graphics::Point(49, 33), c), Base::E_SUCCESS);
    EXPECT_EQ(c.GetAlpha(), 0);
}

namespace {
class TimerProbe : public Base::Runtime::ITimerEventListener
{
public:
    void OnTimerExpired(Base::Runtime::Timer&) override { ++expired; }
    int expired = 0;
};
} // namespace

TEST_F(ControlTest, TimersFireOnTheScreensLoop)
{
    // Declared before the timer, so it is destroyed after it and the listener outlives the timer.
    TimerProbe probe;
    Base::Runtime::Timer timer;
    ASSERT_EQ(timer.Construct(probe), Base::E_SUCCESS);
    ASSERT_EQ(timer.Start(20), Base::E_SUCCESS);
    // The wait ends as soon as the timer has fired; 5000 is just the upper limit for a slow
    // machine.
    EXPECT_TRUE(driver.WaitUntil([&] { return probe.expired == 1; }, 5000));
    timer.Start(10);
    timer.Cancel();
    // A condition that is never true keeps the loop running for the full 60, well past the 10 of
    // the cancelled timer. The count staying at 1 also shows that the first start fired once and
    // did not repeat.
    driver.WaitUntil([] { return false; }, 60);
    EXPECT_EQ(probe.expired, 1);
}
