// The help viewer as the application uses it: a fresh form per opening, shown with an address
// or none, pages and followed links remembered, Back, turning the device, its registry key and
// a missing title icon.
#include "forms/LuWebForm.h"
#include "imaging/Files.h"
#include "platform/app/Application.h"
#include "platform/base/IList.h"
#include "platform/ui/controls/Frame.h"
#include "platform/web/Web.h"
#include "support/TempDir.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;
using Graphics::Point;
using Graphics::Rectangle;
using WebControl = Osp::Web::Controls::Web;

namespace {

// What the test application heard: each switch request's strings, and how the last adding of
// a web form to the frame went.
struct Heard
{
    // One inner list for each switch request, with its strings in the order they were posted.
    std::vector<std::vector<std::string>> requests;
    Base::result added = Base::E_SUCCESS;
};
Heard heard;
// A global, because Driver::Run is given only the plain function Create, which takes no arguments.
// It must be set before Run.
String firstAddress; // what the opening at start-up shows

// Owns the frame's forms as the program's application does: every opening is a new web form,
// and the one before it is removed from the frame.
class HostApp : public App::Application
{
public:
    static App::Application* Create() { return new HostApp(); }

    // A failed opening is returned as a failed start, which the test of the missing icon sees as
    // an error from Run.
    bool OnAppInitializing(App::AppRegistry&) override { return open(firstAddress); }
    bool OnAppTerminating(App::AppRegistry&, bool) override { return true; }
    // Takes over the argument list and deletes it with its elements for every event, though only
    // switch requests are recorded. Nothing is switched in answer, so the form that asked stays
    // current and the tests can go on examining it.
    void OnUserEventReceivedN(Base::Runtime::RequestId id, Base::Collection::IList* args) override
    {
        std::vector<std::string> strings;
        for (int i = 0; args && i < args->GetCount(); ++i) {
            // An argument of another type is recorded as a marker, so the comparison in the test
            // fails with a readable text.
            const auto* s = dynamic_cast<const String*>(args->GetAt(i));
            strings.push_back(s ? s->ToUtf8() : "<not a string>");
        }
        if (id == LuFormSwitcher::FORM_SWITCH_EVENT) heard.requests.push_back(strings);
        if (args) args->RemoveAll(true);
        delete args;
    }

    // Shows a new form in place of the old one. Until AddControl succeeds the new form belongs to
    // this method, which deletes it on failure; after that it is left to the frame, so the later
    // failure return does not delete it. switchOn comes last, once the form is current.
    bool open(const String& address)
    {
        Frame* frame = Driver::Active().GetFrame();
        // Every opening uses the same name, so the old form must leave the frame before the new
        // one joins it.
        if (Ui::Control* old = frame->GetControl("webForm")) frame->RemoveControl(*old);
        auto* form = new LuWebForm();
        if (!form->constructForm("webForm")) {
            delete form;
            return false;
        }
        // Kept apart from the return value so that a test can tell a refused adding from other
        // reasons for a failed opening.
        heard.added = frame->AddControl(*form);
        if (Base::IsFailed(heard.added)) {
            delete form;
            return false;
        }
        if (Base::IsFailed(frame->SetCurrentForm(*form))) return false;
        form->switchOn(address);
        form->RequestRedraw(true);
        return true;
    }
};

// Usable only while Driver::Run has the application up, that is, from inside a script. The cast
// relies on HostApp being the application created.
HostApp& app()
{
    return *static_cast<HostApp*>(App::Application::GetInstance());
}

// Looks the form up at each call, because open() replaces it. A reference kept across an open()
// would refer to the removed form.
LuWebForm& form()
{
    auto* f = dynamic_cast<LuWebForm*>(Driver::Active().GetCurrentForm());
    EXPECT_TRUE(f);
    return *f;
}

// The web control is expected to be the form's control at index 0. Like form(), this has to be
// asked again after an open().
WebControl& web()
{
    auto* w = dynamic_cast<WebControl*>(form().GetControl(0));
    EXPECT_TRUE(w);
    return *w;
}

// The logical screen point of a point in the current form's client area.
Point onScreen(const Point& client)
{
    // The area's corner is added to the point: with an area starting at (0, 60), the client point
    // (12, 12) would become (12, 72).
    const Rectangle area = form().GetClientAreaBounds();
    return Point(area.x + client.x, area.y + client.y);
}

// The first link of a page lies at its top-left.
const Point FIRST_LINK(12, 12);

// Counts the loadings that start and passes every callback on to the form.
struct LoadCounter : Osp::Web::Controls::ILoadingListener
{
    explicit LoadCounter(LuWebForm& f) : to(f) {}
    void OnEstimatedProgress(int p) override { to.OnEstimatedProgress(p); }
    void OnHttpAuthenticationCanceled() override { to.OnHttpAuthenticationCanceled(); }
    Osp::Web::Controls::Credentials*
    OnHttpAuthenticationRequestedN(const String& h, const String& r,
                                   const Osp::Web::Controls::AuthenticationChallenge& c) override
    {
        // Answers go back unchanged here and in the other callbacks that return a value, so the
        // form still decides what is loaded while it is being counted.
        return to.OnHttpAuthenticationRequestedN(h, r, c);
    }
    void OnLoadingStarted() override
    {
        ++started;
        to.OnLoadingStarted();
    }
    void OnLoadingCanceled() override { to.OnLoadingCanceled(); }
    void OnLoadingErrorOccurred(Osp::Web::Controls::LoadingErrorType e, const String& r) override
    {
        to.OnLoadingErrorOccurred(e, r);
    }
    void OnLoadingCompleted() override { to.OnLoadingCompleted(); }
    bool OnLoadingRequested(const String& u, Osp::Web::Controls::WebNavigationType t) override
    {
        return to.OnLoadingRequested(u, t);
    }
    void OnPageTitleReceived(const String& t) override { to.OnPageTitleReceived(t); }
    Osp::Web::Controls::DecisionPolicy OnWebDataReceived(const String& m,
                                                         const Net::Http::HttpHeader& h) override
    {
        return to.OnWebDataReceived(m, h);
    }

    LuWebForm& to;
    // Counts from the moment the counter is set as listener, so the loading that opened the page
    // is not included.
    int started = 0;
};

// Strings with the Back caption and a 32 × 32 title icon: enough of /Res for the form.
void writeFormResources(const TempDir& res)
{
    res.write("strings/en.txt", "IDS_BACK=Back\n");
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(qRgba(200, 40, 90, 255));
    ASSERT_TRUE(icon.save(QString::fromStdString(res.file("zorp32.png")), "PNG"));
}

// A /Res of the form's resources and three small pages, a.html linking to b.html.
class LuWebFormTest : public testing::Test
{
protected:
    // The driver's options need the path of res, so res must be declared before driver: members
    // are built in that order whatever the initializer list says. The resource files are written
    // afterwards, but before any run() starts the application.
    LuWebFormTest() : driver(options())
    {
        writeFormResources(res);
        res.write("help/a.html", "<html><head><title>First</title></head><body>"
                                 "<a href=\"b.html\">next page</a></body></html>");
        res.write("help/b.html", "<html><head><title>Second</title></head><body>"
                                 "<p id=\"end\">the end</p></body></html>");
        res.write("help/c.html", "<html><head><title>Third</title></head><body>c</body></html>");
        // The remembered address is static and outlives the forms, so without this reset a test
        // would begin with the page the previous one left. The same goes for the global record
        // below.
        LuWebForm::mStaticURL = "about:blank";
        heard = Heard();
    }
    Driver::Options options()
    {
        Driver::Options o;
        o.resDir = res.path();
        return o;
    }
    // Runs the test application, first showing `address`, then the script.
    void run(const String& address, const std::function<void()>& script)
    {
        firstAddress = address;
        // The script runs while the application is up, and its expectations count towards the
        // calling test. A start-up that fails shows here as a result other than success.
        EXPECT_EQ(driver.Run(HostApp::Create, script), Base::E_SUCCESS);
    }

    TempDir res;
    Driver driver;
};

} // namespace

TEST_F(LuWebFormTest, OpeningLoadsItsAddressAndTheShownPageIsNotLoadedAgain)
{
    run("/Res/help/a.html", [&] {
        EXPECT_EQ(web().GetUrl(), "/Res/help/a.html");
        EXPECT_EQ(form().GetTitleText(), "First");
        EXPECT_EQ(form().GetTitleTextHorizontalAlignment(), ALIGNMENT_CENTER);
        EXPECT_FALSE(form().getSwitchLock());
        EXPECT_EQ(form().GetSoftkeyText(SOFTKEY_1), "Back");
        EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/a.html");

        // A loading would bring the page's title back.
        form().SetTitleText("unchanged");
        // Asking for the page already shown must leave it alone, so the title set by hand has to
        // survive.
        form().switchOn("/Res/help/a.html");
        driver.Settle();
        EXPECT_EQ(form().GetTitleText(), "unchanged");

        // The same form must still load an address that differs from the shown one, and remember
        // it.
        form().switchOn("/Res/help/c.html");
        driver.Settle();
        EXPECT_EQ(web().GetUrl(), "/Res/help/c.html");
        EXPECT_EQ(form().GetTitleText(), "Third");
        EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/c.html");
    });
}

TEST_F(LuWebFormTest, AnEmptyAddressShowsTheLastFinishedPageOrABlankOneAtFirst)
{
    run("", [&] {
        // With an empty address the form falls back to the remembered one, which the fixture has
        // set to about:blank.
        EXPECT_EQ(web().GetUrl(), "about:blank");
        EXPECT_EQ(LuWebForm::mStaticURL, "about:blank");

        ASSERT_TRUE(app().open("/Res/help/b.html#end"));
        driver.Settle();
        // This is a new form with no page of its own, so the address can only come from the static
        // member. It has to come back whole, including the #end part.
        ASSERT_TRUE(app().open(""));
        driver.Settle();
        EXPECT_EQ(web().GetUrl(), "/Res/help/b.html#end");
        EXPECT_EQ(form().GetTitleText(), "Second");
    });
}

TEST_F(LuWebFormTest, AFollowedLinkIsRememberedOnceLoaded)
{
    run("/Res/help/a.html", [&] {
        driver.Tap(onScreen(FIRST_LINK));
        // The link says only b.html and is resolved against the folder of the page that holds it.
        EXPECT_EQ(web().GetUrl(), "/Res/help/b.html");
        EXPECT_EQ(form().GetTitleText(), "Second");
        EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/b.html");
    });
}

TEST_F(LuWebFormTest, BackPostsOneRequestAndLocksTheForm)
{
    run("/Res/help/a.html", [&] {
        driver.Softkey(1);
        const std::vector<std::vector<std::string>> once{{"webForm", ""}};
        // Comparing the whole record checks the number of requests as well as their content: the
        // form's name followed by an empty string.
        EXPECT_EQ(heard.requests, once);
        EXPECT_TRUE(form().getSwitchLock());

        // The device's Back and the softkey are both tried on the locked form, and neither may add
        // a second request.
        driver.Back();
        driver.Softkey(1);
        EXPECT_EQ(heard.requests, once);
    });
}

TEST_F(LuWebFormTest, AFormThatIsLeftHearsNoLateLoading)
{
    // The two ways in which a form stops listening to its web control: asking for a switch with
    // Back, and being switched off directly.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Back", [&] { driver.Softkey(1); }},
        {"switchOff", [] { form().switchOff(); }},
    };
    run("", [&] {
        for (const auto& [name, leave] : ways) {
            SCOPED_TRACE(name);
            // Each round must start alike; otherwise the second would begin with the address
            // remembered in the first.
            LuWebForm::mStaticURL = "about:blank";
            ASSERT_TRUE(app().open("/Res/help/a.html"));
            driver.Settle();
            leave();
            // The link's page reaches the control alone.
            driver.Tap(onScreen(FIRST_LINK));
            // The control did follow the link, so an unchanged title and remembered address show
            // that the form was no longer told, not that nothing was loaded.
            EXPECT_EQ(web().GetUrl(), "/Res/help/b.html");
            EXPECT_EQ(form().GetTitleText(), "First");
            EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/a.html");
        }
    });
}

TEST_F(LuWebFormTest, TurningReloadsOncePerChangeAndFillsTheClientArea)
{
    run("/Res/help/a.html", [&] {
        // Takes the form's place as the control's listener and hands everything on, so the form
        // behaves as before while loadings are counted.
        LoadCounter counter(form());
        web().SetLoadingListener(&counter);
        // Checks that the control covers the client area from its own origin, and returns whether
        // that area is wider than high.
        const auto fillsClientArea = [&] {
            const Rectangle area = form().GetClientAreaBounds();
            EXPECT_EQ(web().GetBounds(), Rectangle(0, 0, area.width, area.height));
            return area.width > area.height;
        };

        driver.TurnDevice();
        EXPECT_TRUE(fillsClientArea());
        EXPECT_EQ(counter.started, 1);
        EXPECT_EQ(web().GetUrl(), "/Res/help/a.html");

        // A redraw without a change of size must not load the page again, so the count stays at 1.
        form().RequestRedraw(true);
        driver.Settle();
        EXPECT_EQ(counter.started, 1);

        // Turning back is a second change: the area is upright again and the total rises from 1 to
        // 2.
        driver.TurnDevice();
        EXPECT_FALSE(fillsClientArea());
        EXPECT_EQ(counter.started, 2);
        // The counter is a local, and the control lives on after the script, so the form has to be
        // made the listener again before the counter goes.
        web().SetLoadingListener(&form());
    });
}

TEST(LuWebFormIcon, AFormWithoutItsTitleIconIsNotAdded)
{
    TempDir res;
    res.write("strings/en.txt", "IDS_BACK=Back\n");
    Driver::Options o;
    o.resDir = res.path();
    Driver driver(o);
    heard = Heard();
    firstAddress = "about:blank";
    // The script must not run at all, since initializing fails. Reaching it is reported as a
    // failure of its own.
    EXPECT_NE(driver.Run(HostApp::Create, [] { ADD_FAILURE() << "the program started"; }),
              Base::E_SUCCESS);
    // Shows that it was the adding that failed. Had constructForm refused, this would still hold
    // the success set by the reset above.
    EXPECT_TRUE(Base::IsFailed(heard.added));
}

TEST(LuWebFormResources, OpensTheProgramsHelpPages)
{
    Driver driver;
    heard = Heard();
    LuWebForm::mStaticURL = "about:blank";
    firstAddress = "";
    const auto script = [&] {
        EXPECT_EQ(web().GetUrl(), "about:blank");
        // The caption is read from the resources instead of being written out, so the test does
        // not depend on its wording.
        const String back = LuFunctions::getResStr("IDS_BACK");
        EXPECT_FALSE(back.IsEmpty());
        EXPECT_EQ(form().GetSoftkeyText(SOFTKEY_1), back);

        // The addresses the other forms open this one with.
        for (const char* key : {"IDS_FILE_LINKHELP", "IDS_STD_LINKHELPFILE", "IDS_STD_LINKHELPNONR",
                                "IDS_STD_LINKHELPREVE", "IDS_STD_LINKHELPVIEW", "IDS_STD_LINKABOUT",
                                "IDS_STD_LINKHINTS"}) {
            SCOPED_TRACE(key);
            const String address = LuFunctions::getResStr(key);
            ASSERT_TRUE(app().open(address));
            driver.Settle();
            EXPECT_EQ(web().GetUrl(), address);
            // Loading is what sets a title from the page, so an empty one would mean that the
            // address led to no titled page.
            EXPECT_FALSE(form().GetTitleText().IsEmpty());
            EXPECT_EQ(LuWebForm::mStaticURL, address);
        }
    };
    EXPECT_EQ(driver.Run(HostApp::Create, script), Base::E_SUCCESS);
}

TEST(LuWebFormSettings, OnlyTheProgramsOwnPagesAreTakenFromTheRegistry)
{
    struct Case
    {
        std::variant<std::monostate, std::string, int> stored; // monostate: no key
        const char* expected;
    };
    // An accepted address is kept as written: /Res/help/../about.html stays inside /Res and is not
    // shortened. /Res/../x and /Res/help/../../x both lead to /x, outside it. /Res/ and
    // /Res/help/.. name only the folder, and /Resources merely begins with the same letters. A
    // number or a missing key counts as no address.
    const Case cases[] = {
        {"/Res/help/about.html", "/Res/help/about.html"},
        {"/Res/help/about.html#links", "/Res/help/about.html#links"},
        {"/Res/help/../about.html", "/Res/help/../about.html"},
        {"about:blank", "about:blank"},
        {"http://example.com", "about:blank"},
        {"/etc/passwd", "about:blank"},
        {"/Res/../x", "about:blank"},
        {"/Res/help/../../x", "about:blank"},
        {"/Res/", "about:blank"},
        {"/Res/help/..", "about:blank"},
        {"/Resources/x.html", "about:blank"},
        {"", "about:blank"},
        {5, "about:blank"},
        {std::monostate(), "about:blank"},
    };
    for (const Case& c : cases) {
        // A new folder for each case gives an empty registry, so no key from an earlier case can
        // be read.
        TempDir dir;
        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(dir.file("registry.sqlite")), Base::E_SUCCESS);
        // get_if gives null for any other alternative, so at most one of the two Add calls runs,
        // and neither does for monostate.
        if (const auto* s = std::get_if<std::string>(&c.stored)) {
            ASSERT_EQ(reg.Add("webURL", String(s->c_str())), Base::E_SUCCESS);
        }
        if (const auto* i = std::get_if<int>(&c.stored)) {
            ASSERT_EQ(reg.Add("webURL", *i), Base::E_SUCCESS);
        }
        // Clears what an accepted case left behind, which would otherwise show up in a rejected
        // case after it.
        LuWebForm::mStaticURL = "about:blank";
        LuWebForm::loadSettings(reg);
        EXPECT_EQ(LuWebForm::mStaticURL, c.expected)
            << "stored "
            << (std::holds_alternative<std::string>(c.stored)
                    ? '"' + std::get<std::string>(c.stored) + '"'
                : std::holds_alternative<int>(c.stored) ? "an int"
                                                        : "nothing");
    }
}

TEST(LuWebFormSettings, WrittenAddressComesBackFromTheFile)
{
    TempDir dir;
    const std::string file = dir.file("registry.sqlite");
    {
        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(file), Base::E_SUCCESS);
        LuWebForm::mStaticURL = "/Res/help/index.html";
        EXPECT_TRUE(LuWebForm::writeSettings(reg)); // a new key
        LuWebForm::mStaticURL = "/Res/help/about.html#top";
        // The second writing must replace the value of the first, so the later address is the one
        // expected at the end.
        EXPECT_TRUE(LuWebForm::writeSettings(reg)); // the key exists now
        // Save and the end of this block come before the file is opened again, so the second
        // registry reads what was stored and shares nothing with the first object.
        ASSERT_EQ(reg.Save(), Base::E_SUCCESS);
    }
    App::AppRegistry reg;
    ASSERT_EQ(reg.Construct(file), Base::E_SUCCESS);
    // Without this the static member would still hold the written address, and the check would
    // pass even if nothing were read.
    LuWebForm::mStaticURL = "about:blank";
    LuWebForm::loadSettings(reg);
    EXPECT_EQ(LuWebForm::mStaticURL, "/Res/help/about.html#top");
}
