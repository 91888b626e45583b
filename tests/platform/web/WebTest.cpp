// The web control on local pages: the loading callbacks, links inside /Res, and web addresses
// handed to the browser instead.
#include "platform/web/Web.h"
#include "platform/app/AppControl.h"
#include "platform/base/QtStrings.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "support/TempDir.h"
#include "support/driver/BrowserStandIn.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

using namespace Osp;
using namespace Osp::Web::Controls;
using Base::String;

namespace {

// Loads small local pages into the web control and compares its callbacks, written down as short
// texts in order of arrival, with the expected sequence. The fixture writes the pages into a
// temporary folder that the driver mounts as /Res, then puts the control on a form and attaches
// the journal. Loading only starts the work, and the callbacks arrive while the driver settles. A
// test therefore clears the journal, acts, settles and then compares.
struct Journal : ILoadingListener
{
    void OnEstimatedProgress(int p) override { log.push_back("progress " + std::to_string(p)); }
    void OnHttpAuthenticationCanceled() override { log.push_back("auth canceled"); }
    Credentials* OnHttpAuthenticationRequestedN(const String&, const String&,
                                                const AuthenticationChallenge&) override
    {
        return nullptr;
    }
    void OnLoadingStarted() override { log.push_back("started"); }
    void OnLoadingCanceled() override { log.push_back("canceled"); }
    void OnLoadingErrorOccurred(LoadingErrorType e, const String&) override
    {
        log.push_back("error " + std::to_string(int(e)));
    }
    void OnLoadingCompleted() override { log.push_back("completed"); }
    // With false the control decides about the link itself: a page of /Res is loaded, a web
    // address goes to the browser.
    bool OnLoadingRequested(const String& url, WebNavigationType) override
    {
        log.push_back("requested " + url.ToUtf8());
        return false;
    }
    void OnPageTitleReceived(const String& t) override { log.push_back("title " + t.ToUtf8()); }
    DecisionPolicy OnWebDataReceived(const String& mime, const Net::Http::HttpHeader&) override
    {
        log.push_back("data " + mime.ToUtf8());
        return WEB_DECISION_CONTINUE;
    }
    std::vector<std::string> log;
};

class WebTest : public testing::Test
{
protected:
    // options() reads the path of res here, which works because res is declared before driver and
    // so is already constructed. Swapping the two members would use the folder before it exists.
    WebTest() : driver(options()) {}
    void SetUp() override
    {
        // The folder has to be there before the pages are written into it.
        QDir().mkpath(QString::fromStdString(res.file("help")));
        res.write("help/a.html", "<html><head><title>First</title></head><body>"
                                 "<a href=\"b.html\">next page</a></body></html>");
        res.write("help/b.html", "<html><head><title>Second</title></head><body>"
                                 "<a href=\"https://example.org/x\">away</a></body></html>");
        // From /Res/help the first ".." leads to /Res and the second one out of it.
        res.write("help/out.html",
                  "<html><body><a href=\"../../outside.html\">out</a></body></html>");
        driver.StartScreen();
        auto* form = new Ui::Controls::Form();
        form->Construct(Ui::Controls::FORM_STYLE_NORMAL);
        driver.GetFrame()->AddControl(*form);
        web = new Osp::Web::Controls::Web();
        ASSERT_EQ(web->Construct(Graphics::Rectangle(0, 0, 240, 400)), Base::E_SUCCESS);
        form->AddControl(*web);
        web->SetLoadingListener(&journal);
    }
    Driver::Options options()
    {
        Driver::Options o;
        o.resDir = res.path();
        return o;
    }
    void load(const String& url)
    {
        journal.log.clear();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(web->LoadUrl(url), Base::E_SUCCESS);
        EXPECT_TRUE(journal.log.empty()); // after the current callback
        driver.Settle();
    }

    TempDir res;
    Driver driver;
    Osp::Web::Controls::Web* web = nullptr;
    Journal journal;
    BrowserStandIn browser;
};

// The first link of a page lies at its top-left.
const Graphics::Point FIRST_LINK(12, 12);

} // namespace

TEST_F(WebTest, LocalPagesLoadWithTheirCallbacks)
{
    load("/Res/help/a.html");
    EXPECT_EQ(journal.log, (std::vector<std::string>{"started", "data text/html", "title First",
                                                     "progress 100", "completed"}));
    EXPECT_EQ(web->GetUrl(), "/Res/help/a.html");
    EXPECT_EQ(web->GetTitle(), "First");

    load("/Res/help/missing.html");
    // The number is the error type cast to int: 1 for a file that is missing, 2 for a path outside
    // /Res.
    EXPECT_EQ(journal.log, (std::vector<std::string>{"started", "error 1"}));
    load("/etc/passwd");
    EXPECT_EQ(journal.log, (std::vector<std::string>{"started", "error 2"}));
    // Neither failed load has replaced the address of the last page shown.
    EXPECT_EQ(web->GetUrl(), "/Res/help/a.html");

    load("about:blank");
    // A blank page brings no data, title or progress, just the start and the end.
    EXPECT_EQ(journal.log, (std::vector<std::string>{"started", "completed"}));
    EXPECT_EQ(web->GetUrl(), "about:blank");
}

TEST_F(WebTest, LinksStayInsideTheResourcesAndWebAddressesGoToTheBrowser)
{
    load("/Res/help/a.html");
    journal.log.clear();
    driver.Tap(FIRST_LINK);
    driver.Settle();
    ASSERT_FALSE(journal.log.empty());
    // Only the first entry is compared, because the callbacks of loading the next page follow it.
    EXPECT_EQ(journal.log.front(), "requested /Res/help/b.html");
    EXPECT_EQ(web->GetUrl(), "/Res/help/b.html");

    journal.log.clear();
    driver.Tap(FIRST_LINK);
    driver.Settle();
    // The request is announced and then canceled in the control, which keeps its page while the
    // browser receives the address.
    EXPECT_EQ(journal.log,
              (std::vector<std::string>{"requested https://example.org/x", "canceled"}));
    EXPECT_EQ(BrowserStandIn::Opened(), (std::vector<std::string>{"url:https://example.org/x"}));
    EXPECT_EQ(web->GetUrl(), "/Res/help/b.html");

    load("/Res/help/out.html");
    journal.log.clear();
    driver.Tap(FIRST_LINK);
    driver.Settle();
    // A link that leaves /Res is dropped before the listener is even asked.
    EXPECT_TRUE(journal.log.empty());
    EXPECT_EQ(web->GetUrl(), "/Res/help/out.html");
}
