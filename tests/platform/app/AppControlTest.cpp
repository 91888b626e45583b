/*
 * Checks how a request to open a web page is validated and routed. An argument list is reduced to
 * one normalised http or https address or refused, and a table of provider factories, keyed by
 * control and operation, yields the object that is started. The last test swaps the desktop
 * browser's factory for a recording one. That table outlives the test, so the real factory has to
 * be put back at the end.
 */
#include "platform/app/AppControl.h"
#include "platform/app/BrowserProvider.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Osp::Base;
using namespace Osp::App;
using Collection::ArrayList;

namespace {

// A list of new strings that deletes them when it goes.
class Arguments
{
public:
    explicit Arguments(std::initializer_list<const char*> texts)
    {
        mList.Construct();
        for (const char* t : texts) mList.Add(new String(t));
    }
    // The list holds plain pointers, and passing true makes it delete the strings. Code under test
    // only borrows the list and must not free its items.
    ~Arguments() { mList.RemoveAll(true); }
    ArrayList& list() { return mList; }

private:
    ArrayList mList;
};

// Stands in for the desktop browser, so that no test opens anything.
std::vector<String> started;
// Runs the real address check and replaces only the opening, so a refused argument gives the same
// result code as in use and leaves no entry in started.
class RecordingBrowser : public AppControl::Provider
{
public:
    result Start(const Collection::IList* args, IAppControlEventListener*) override
    {
        String address;
        const result r = BrowserProvider::AddressOf(args, address);
        if (!IsFailed(r)) started.push_back(address);
        return r;
    }
};

std::unique_ptr<AppControl::Provider> makeRecordingBrowser()
{
    return std::make_unique<RecordingBrowser>();
}

} // namespace

TEST(BrowserProvider, TakesOnlyOneWebAddress)
{
    struct Case
    {
        const char* argument;
        const char* address; // null: refused
    };
    // Scheme and host are lowered, while the path keeps its form apart from escaping: the UTF-8
    // bytes C3 A9 become %C3%A9. The "url:" prefix itself is case-sensitive, so "URL:" is refused.
    const Case cases[] = {
        {"url:http://example.com", "http://example.com"},
        {"url:https://example.com/blog/2011?p=3#top", "https://example.com/blog/2011?p=3#top"},
        {"url:HTTPS://Example.COM/", "https://example.com/"},
        {"url:https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        {"http://example.com", nullptr}, // the "url:" prefix is required
        {"url:", nullptr},
        {"url:file:///etc/passwd", nullptr},
        {"url:javascript:alert(1)", nullptr},
        {"url:mailto:someone@example.com", nullptr},
        {"url:ftp://example.com/", nullptr},
        {"url:data:text/html,hello", nullptr},
        {"url:http://", nullptr},
        {"url:http:///path", nullptr},
        {"url:https://exa mple.com/", nullptr},
        {"url:/Res/help.html", nullptr},
        {"url:example.com", nullptr},
        {"URL:http://example.com", nullptr},
    };
    for (const Case& c : cases) {
        Arguments args{c.argument};
        // Starts with text so that a refusal is seen to clear the output, not just to leave it
        // unset.
        String address("stale");
        const result r = BrowserProvider::AddressOf(&args.list(), address);
        if (c.address) {
            EXPECT_EQ(r, E_SUCCESS) << c.argument;
            EXPECT_EQ(address, String(c.address)) << c.argument;
        } else {
            EXPECT_EQ(r, E_INVALID_ARG) << c.argument;
            EXPECT_TRUE(address.IsEmpty()) << c.argument;
        }
    }
}

TEST(BrowserProvider, RefusesListsOfAnyOtherShapeWithoutOpening)
{
    String address;
    EXPECT_EQ(BrowserProvider::AddressOf(nullptr, address), E_INVALID_ARG);
    // Empty braces reach the initializer_list constructor, as the class has no default one, so
    // this is a constructed list with no items.
    Arguments none{};
    EXPECT_EQ(BrowserProvider::AddressOf(&none.list(), address), E_INVALID_ARG);
    Arguments two{"url:http://example.com", "url:http://example.org"};
    EXPECT_EQ(BrowserProvider::AddressOf(&two.list(), address), E_INVALID_ARG);
    ArrayList notAString;
    notAString.Construct();
    // The count is right here, so the refusal must come from checking the type of the item.
    notAString.Add(new Integer(1));
    EXPECT_EQ(BrowserProvider::AddressOf(&notAString, address), E_INVALID_ARG);
    notAString.RemoveAll(true);

    // The real provider refuses before it would reach the desktop.
    BrowserProvider browser;
    Arguments file{"url:file:///etc/passwd"};
    EXPECT_EQ(browser.Start(&file.list(), nullptr), E_INVALID_ARG);
}

TEST(AppManager, FindsTheBrowserAndNothingForTheCamera)
{
    // RegisterProvider returns the factory it replaces, which is kept for the last registration
    // below.
    AppManager::Factory real =
        AppManager::RegisterProvider(APPCONTROL_BROWSER, OPERATION_MAIN, &makeRecordingBrowser);
    ASSERT_NE(real, nullptr) << "the desktop brings a browser";
    started.clear();

    std::unique_ptr<AppControl> browser(
        AppManager::FindAppControlN(APPCONTROL_BROWSER, OPERATION_MAIN));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    Arguments blog{"url:https://example.com/blog"};
    EXPECT_EQ(browser->Start(&blog.list(), nullptr), E_SUCCESS);
    Arguments local{"url:file:///home"};
    EXPECT_EQ(browser->Start(&local.list(), nullptr), E_INVALID_ARG);
    EXPECT_EQ(started, (std::vector<String>{"https://example.com/blog"}));
    EXPECT_EQ(blog.list().GetCount(), 1) << "the caller keeps its list";

    for (const auto& [control, operation] : {std::pair{APPCONTROL_CAMERA, OPERATION_CAPTURE},
                                             std::pair{APPCONTROL_MEDIA, OPERATION_PICK},
                                             std::pair{APPCONTROL_BROWSER, OPERATION_PICK}}) {
        // Reset so that the E_OBJ_NOT_FOUND below must come from this lookup and not from the
        // previous round. The third pair shows that the operation has to match as well as the
        // control.
        SetLastResult(E_SUCCESS);
        EXPECT_EQ(AppManager::FindAppControlN(control, operation), nullptr) << control.ToUtf8();
        EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    }

    // A null factory removes the entry and hands back the recording one. The lookup then finds
    // nothing, and registering the real factory returns null because the slot was empty.
    EXPECT_EQ(AppManager::RegisterProvider(APPCONTROL_BROWSER, OPERATION_MAIN, nullptr),
              &makeRecordingBrowser);
    EXPECT_EQ(AppManager::FindAppControlN(APPCONTROL_BROWSER, OPERATION_MAIN), nullptr);
    EXPECT_EQ(AppManager::RegisterProvider(APPCONTROL_BROWSER, OPERATION_MAIN, real), nullptr);

    AppControl empty(nullptr);
    EXPECT_EQ(empty.Start(&blog.list(), nullptr), E_INVALID_STATE);
}
