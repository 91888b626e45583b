// Forms built from their resources, and resources that describe no form.
#include "platform/ui/controls/FormResource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Graphics::Rectangle;

namespace {
// Builds a form from a resource file in the tests' own folder and checks its style, keys and
// controls in both orientations, then feeds the parser texts it must refuse. The options made here
// point the driver's resource directory at that folder, so they have to be passed when the driver
// is constructed, before a form is asked for by name. Parsing is tested straight on text without a
// screen, while loading by name needs a started one.
Driver::Options testForms()
{
    Driver::Options o;
    o.resDir = VERBELO_SOURCE_DIR "/tests/platform/ui";
    return o;
}
} // namespace

TEST(FormResource, BuildsTheFormWithItsNamedControlsForBothOrientations)
{
    Driver driver(testForms());
    driver.StartScreen();
    auto* form = new Form();
    ASSERT_EQ(form->Construct("IDF_TESTFORM"), Base::E_SUCCESS);
    ASSERT_EQ(driver.GetFrame()->AddControl(*form), Base::E_SUCCESS);
    EXPECT_EQ(form->GetName(), "IDF_TESTFORM");
    // 0x70 is 0x10 | 0x20 | 0x40, two soft keys and the option key. Their bar would normally take
    // 40 pixels from the client area, but this form keeps all 400.
    EXPECT_EQ(form->GetFormStyle(), 0x70ul);
    EXPECT_EQ(form->GetClientAreaBounds(), Rectangle(0, 0, 240, 400)); // bars over the client
    EXPECT_EQ(form->GetSoftkeyActionId(SOFTKEY_1), 104);
    EXPECT_EQ(form->GetSoftkeyText(SOFTKEY_0), "Load");
    EXPECT_EQ(form->GetOptionkeyActionId(), 103);
    auto* button = dynamic_cast<Button*>(form->GetControl("IDC_BUTTON1"));
    auto* label = dynamic_cast<Label*>(form->GetControl("IDC_LABEL1"));
    // The cast gives null for a missing name as well as for a control of another type, so this one
    // check covers both before the pointers are used.
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->GetBounds(), Rectangle(4, 300, 47, 33));
    EXPECT_EQ(label->GetText(), "No picture");

    driver.TurnDevice();
    EXPECT_EQ(form->GetClientAreaBounds(), Rectangle(0, 0, 400, 240));
    EXPECT_EQ(button->GetBounds(), Rectangle(300, 4, 47, 33));
    EXPECT_EQ(label->GetBounds(), Rectangle(20, 150, 200, 40)); // no landscape bounds given
}

TEST(FormResource, RefusesWhatDescribesNoForm)
{
    // Each text has one thing wrong: no object, the style bit 0x80, a value of the wrong kind, a
    // third soft key, an unknown type, a missing name or place, a width of zero, a negative or
    // fractional number, three numbers for four, a name used twice, an image outside /Res.
    const char* broken[] = {
        "",
        "[]",
        "{\"style\": 128}",
        "{\"style\": \"title\"}",
        "{\"orientation\": \"sideways\"}",
        "{\"background\": \"red\"}",
        "{\"softkeys\": [{}, {}, {}]}",
        "{\"controls\": [{\"type\": \"slider\", \"name\": \"a\", \"portrait\": [0, 0, 1, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"portrait\": [0, 0, 1, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\"}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\", \"portrait\": [0, 0, 0, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\", \"portrait\": [-1, 0, 5, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\", \"portrait\": [0, 0, 1.5, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\", \"portrait\": [0, 0, 1]}]}",
        "{\"controls\": [{\"type\": \"label\", \"name\": \"a\", \"portrait\": [0, 0, 1, 1]},"
        " {\"type\": \"button\", \"name\": \"a\", \"portrait\": [0, 0, 1, 1]}]}",
        "{\"controls\": [{\"type\": \"button\", \"name\": \"a\", \"portrait\": [0, 0, 1, 1],"
        " \"image\": \"/etc/passwd\"}]}",
    };
    for (const char* text : broken) {
        FormResource res;
        EXPECT_EQ(FormResource::Parse(QByteArray(text), res), Base::E_INVALID_DATA) << text;
    }
    Driver driver(testForms());
    driver.StartScreen();
    Form form;
    EXPECT_EQ(form.Construct(Base::String("IDF_MISSING")), Base::E_FILE_NOT_FOUND);
    // A name that holds a path is refused as an argument, unlike a plain name with no resource
    // behind it.
    EXPECT_EQ(form.Construct(Base::String("../forms/IDF_TESTFORM")), Base::E_INVALID_ARG);
    EXPECT_EQ(form.GetCanvasN(), nullptr); // still unconstructed
}
