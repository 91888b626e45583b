// Help from the browser in the web form, and back: the web form lives only while it is shown,
// and links out of a page go to the desktop's browser.
#include "BrowserSteps.h"

#include "app/LuFormNames.h"
#include "forms/LuWebForm.h"
#include "imaging/Files.h"
#include "platform/app/AppControl.h"
#include "support/TempDir.h"
#include "support/driver/BrowserStandIn.h"

#include <filesystem>

using namespace Osp;
using Base::String;
namespace fs = std::filesystem;

namespace {

// Gives null both when the frame holds no control of that name and when the control is not an
// LuWebForm, so the tests can take null to mean that the web form is gone.
LuWebForm* webForm()
{
    return dynamic_cast<LuWebForm*>(verbelo().getFramePtr()->GetControl("webForm"));
}

class Help : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The flag is static and outlives a single run of the program, so it is set before each
        // test's driver starts one.
        LuFileForm::mStaticShowModeHint = false;
    }
    // Goes through the option menu as a person would, then waits for the form change. The null
    // check in the wait matters: without it, a moment with neither a web form nor a current form
    // would compare equal and end the wait too early. A failed assertion here leaves only this
    // helper, not the test that called it.
    void openHelp(Driver& driver)
    {
        driver.OptionKey();
        ASSERT_TRUE(driver.ChooseMenuItem({LuFunctions::getResStr("IDS_FILE_HELP")}));
        ASSERT_TRUE(
            driver.WaitUntil([&] { return webForm() && driver.GetCurrentForm() == webForm(); }));
        driver.Settle();
    }
    // A member of the fixture, so it is in place before a test makes its driver and is still there
    // after that driver is gone.
    BrowserStandIn browser;
};

} // namespace

TEST_F(Help, BackFromTheHelpPageReturnsToTheBrowserAndTheWebFormGoes)
{
    Driver driver;
    EXPECT_EQ(driver.Run(Verbelo::CreateInstance,
                         [&] {
                             ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                             tapItem(driver, 0);
                             openHelp(driver);
                             // After the change, the last form is the one now shown and the before
                             // form is the one it was opened from. Going back swaps the two names,
                             // which the checks after Back rely on.
                             EXPECT_EQ(verbelo().getBeforeForm(), LuFormNames::FILE_FORM);
                             EXPECT_EQ(verbelo().getLastForm(), LuFormNames::WEB_FORM);
                             EXPECT_FALSE(webForm()->GetTitleText().IsEmpty())
                                 << "the help page's title";
                             driver.Back();
                             driver.Settle();
                             EXPECT_TRUE(browserShown(driver));
                             EXPECT_EQ(webForm(), nullptr);
                             EXPECT_EQ(verbelo().getBeforeForm(), LuFormNames::WEB_FORM);
                             EXPECT_EQ(verbelo().getLastForm(), LuFormNames::FILE_FORM);
                             EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images")
                                 << "the browser kept its folder";
                             // A second opening makes a new web form and shows the same page.
                             openHelp(driver);
                             EXPECT_EQ(LuWebForm::mStaticURL,
                                       LuFunctions::getResStr("IDS_FILE_LINKHELP"));
                         }),
              Base::E_SUCCESS);
}

TEST_F(Help, AWebLinkOnAHelpPageOpensTheDesktopBrowserAndThePageStays)
{
    // The real resources, with a browser help page whose first line is a link out.
    TempDir res;
    // The whole tree is copied first and one page overwritten after, so the program finds all its
    // other resources unchanged.
    fs::copy(VERBELO_RES_DIR, res.path(), fs::copy_options::recursive);
    res.write("help/browser.html", "<html><head><title>Help</title></head><body>"
                                   "<a href=\"https://jpeg.org/\">JPEG</a></body></html>");
    Driver::Options options;
    options.resDir = res.path();
    Driver driver(options);
    EXPECT_EQ(driver.Run(Verbelo::CreateInstance,
                         [&] {
                             ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                             openHelp(driver);
                             const Graphics::Rectangle client = webForm()->GetClientAreaBounds();
                             // The tap lands 12 pixels in from the page's top left corner, which
                             // hits the link only because it is the first thing in the page's
                             // body.
                             driver.Tap(Graphics::Point(client.x + 12, client.y + 12));
                             driver.Settle();
                             // The whole list is compared, so a second opening of the link would
                             // fail as well as none.
                             EXPECT_EQ(BrowserStandIn::Opened(),
                                       std::vector<std::string>{"url:https://jpeg.org/"});
                             EXPECT_EQ(driver.GetCurrentForm(), webForm());
                             EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/browser.html");
                         }),
              Base::E_SUCCESS);
}
