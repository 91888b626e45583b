// The labels that show what a user event carries: the plain number, the matching width and
// the percentage of the source height; each deletes the list it gets.
#include "widgets/LuEventLabel.h"
#include "widgets/LuPercentOfOrgLabel.h"
#include "widgets/LuWidthForHeightEventLabel.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Osp;
using Graphics::Dimension;
using Graphics::Rectangle;

namespace {

// A new list holding the given new objects, as a sender posts it.
Base::Collection::IList* listOf(std::initializer_list<Base::Object*> elements)
{
    auto* list = new Base::Collection::ArrayList();
    list->Construct(10);
    for (Base::Object* e : elements) list->Add(e);
    return list;
}

class EventLabelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        form = new Ui::Controls::Form();
        form->Construct(Ui::Controls::FORM_STYLE_NORMAL);
        driver.GetFrame()->AddControl(*form);
    }
    // Constructs and adds the label with its initial text.
    template <class L> L* add(L* label, const Base::String& text)
    {
        EXPECT_EQ(label->Construct(Rectangle(10, 10, 100, 20), text), Base::E_SUCCESS);
        form->AddControl(*label);
        return label;
    }
    // Posts the list to the label as the slider does and delivers it.
    void post(Ui::Control& label, Base::Collection::IList* list)
    {
        label.SendUserEvent(132019121, list);
        driver.Settle();
    }

    Driver driver;
    Ui::Controls::Form* form = nullptr;
};

} // namespace

TEST_F(EventLabelsTest, EventLabelShowsTheFirstElementsText)
{
    auto* label = add(new LuEventLabel(), "300");
    post(*label, listOf({new Base::Integer(150), new Base::Integer(9)}));
    EXPECT_EQ(label->GetText(), "150");
    post(*label, listOf({new Base::String("text")}));
    EXPECT_EQ(label->GetText(), "text");
    // Lists without a usable first element are deleted (the leak checker sees the rest).
    post(*label, listOf({}));
    post(*label, listOf({nullptr, new Base::Integer(5)}));
    post(*label, listOf({new Graphics::Point(1, 2)}));
    post(*label, nullptr);
    label->OnUserEventReceivedN(7, nullptr);
    EXPECT_EQ(label->GetText(), "text");
}

TEST_F(EventLabelsTest, PercentLabelRoundsToTheNearestPercentOfTheSourceHeight)
{
    struct Case
    {
        int orgHeight, value;
        const char* text;
    };
    // A percentage beyond an int has no text: the label keeps its "100%".
    const Case cases[] = {
        {300, 150, "50%"}, {300, 300, "100%"}, {3, 2, "67%"},  {3, 1, "33%"},
        {8, 1, "13%"},     {200, 1, "1%"},     {400, 1, "0%"}, {1, INT_MAX, "100%"},
    };
    for (const Case& c : cases) {
        auto* label = add(new LuPercentOfOrgLabel(c.orgHeight), "100%");
        post(*label, listOf({new Base::Integer(c.value)}));
        EXPECT_EQ(label->GetText(), c.text) << c.value << " of " << c.orgHeight;
        post(*label, listOf({}));
        EXPECT_EQ(label->GetText(), c.text);
        form->RemoveControl(*label);
    }
    auto* noHeight = add(new LuPercentOfOrgLabel(0), "100%");
    post(*noHeight, listOf({new Base::Integer(10)}));
    EXPECT_EQ(noHeight->GetText(), "100%");
}

TEST_F(EventLabelsTest, WidthLabelShowsTheWidthOfTheSameAspectRatio)
{
    auto* label = add(new LuWidthForHeightEventLabel(Dimension(400, 300)), "400");
    post(*label, listOf({new Base::Integer(150)}));
    EXPECT_EQ(label->GetText(), "200");
    post(*label, listOf({}));
    EXPECT_EQ(label->GetText(), "200");
}

TEST(WidthForHeight, KeepsTheAspectRatioAndNeverAnswersSeven)
{
    struct Case
    {
        int height;
        Dimension dim;
        int width;
    };
    const Case cases[] = {
        {7, Dimension(8, 8), 8},         {15, Dimension(16, 8), 30},
        {150, Dimension(400, 300), 200}, {100, Dimension(3, 7), 42},
        {6, Dimension(8, 8), 6},         {8, Dimension(8, 8), 8},
        {14, Dimension(8, 16), 8},       {10, Dimension(0, 5), -1},
        {10, Dimension(5, 0), -1},       {10, Dimension(-1, -1), -1},
        {INT_MAX, Dimension(2, 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getWidthForHeightAR(c.height, c.dim), c.width)
            << c.height << " for " << c.dim.width << " x " << c.dim.height;
}
