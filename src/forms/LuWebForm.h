// The help and information viewer: one web control over the client area and a Back soft key
// that returns to the form that opened this one.
//
// The application makes a new web form for every opening (constructForm("webForm"), adding it
// to the frame runs OnInitializing, then switchOn with the caller's address) and destroys it
// when it is left, so every opening starts with an empty control. Only mStaticURL outlives the
// form: the last of the program's own pages that finished loading, links followed inside a
// page included, shown again when the form is opened without an address.
//
// The form listens to its web control's loading only while it is shown: switchOff, Back,
// OnTerminating and the destructor detach it first, so a loading that ends after the form was
// left never reaches it.
//
// Threads: main thread only. The application calls constructForm, switchOn, switchOff and the
// statics; the platform calls OnInitializing, OnDraw and OnTerminating; the Back soft key calls
// OnActionPerformed; the web control calls the loading callbacks, after the call that started
// the loading has returned.
#pragma once

#include "app/LuFormSwitcher.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/String.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/controls/Form.h"
#include "platform/web/ILoadingListener.h"
#include "platform/web/Web.h"

class LuWebForm : public Osp::Ui::Controls::Form,
                  public Osp::Ui::IActionEventListener,
                  public Osp::Web::Controls::ILoadingListener,
                  public LuFormSwitcher
{
public:
    // Title, indicator and the right soft key.
    static constexpr unsigned long mStyleFlags = 0x23;
    static constexpr int ID_SOFTKEY_BACK = 101;

    // The page shown when the form is opened without an address; "about:blank" until a page
    // has finished loading. Always "about:blank" or a page under "/Res/".
    static Osp::Base::String mStaticURL;
    static const Osp::Base::String STR_APPREG_URL; // "webURL"

    LuWebForm();
    ~LuWebForm() override;

    // Reads "webURL" into mStaticURL when it holds "about:blank" or a page under "/Res/" that
    // does not leave it by ".."; anything else, or a missing key, leaves mStaticURL as it is.
    static void loadSettings(const Osp::App::AppRegistry& reg);
    // Writes mStaticURL under "webURL" (added when the key is new); false when that fails.
    static bool writeSettings(Osp::App::AppRegistry& reg);

    // Follows the device's orientation, sets the Back soft key, an empty centred title, the
    // title icon "/Res/zorp32.png" and the web control over the whole client area. Fails when
    // the icon cannot be had or the control cannot be built; nothing is left half made then.
    Osp::Base::result OnInitializing() override;
    Osp::Base::result OnTerminating() override;
    // When the client area has turned between portrait and landscape since the control was
    // laid out, the control takes the new area and its page is loaded again at the new size.
    Osp::Base::result OnDraw() override;

    bool constructForm(const Osp::Base::String& name) override;
    void switchOff() override;
    // Unlocks the form and shows `address`, or mStaticURL when it is empty; a page the control
    // already shows is not loaded again. The address goes to the control unchanged.
    void switchOn(const Osp::Base::String& address) override;

    // Back posts ("webForm", "") to the application and locks the form; nothing happens while
    // the form is locked, so a second Back never posts a second request.
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    void OnEstimatedProgress(int progress) override;
    void OnHttpAuthenticationCanceled() override;
    // No credentials are ever supplied: null.
    Osp::Web::Controls::Credentials* OnHttpAuthenticationRequestedN(
        const Osp::Base::String& host, const Osp::Base::String& realm,
        const Osp::Web::Controls::AuthenticationChallenge& challenge) override;
    void OnLoadingCanceled() override;
    // Remembers the control's address as mStaticURL when it is one of the program's own pages.
    void OnLoadingCompleted() override;
    void OnLoadingErrorOccurred(Osp::Web::Controls::LoadingErrorType error,
                                const Osp::Base::String& reason) override;
    // False: the control follows every navigation itself.
    bool OnLoadingRequested(const Osp::Base::String& url,
                            Osp::Web::Controls::WebNavigationType type) override;
    void OnLoadingStarted() override;
    // The page's title becomes the form's, centred.
    void OnPageTitleReceived(const Osp::Base::String& title) override;
    // The control shows the data itself.
    Osp::Web::Controls::DecisionPolicy
    OnWebDataReceived(const Osp::Base::String& mime,
                      const Osp::Net::Http::HttpHeader& header) override;

private:
    // "about:blank", or a path under "/Res/" naming a page (an optional "#fragment" after it)
    // whose ".." segments never climb above /Res.
    static bool isOwnPage(const Osp::Base::String& address);
    // Stops hearing the web control, if there is one.
    void detachFromWeb();

    Osp::Web::Controls::Web* mWeb = nullptr; // owned by the form once added
    bool mIsPortrait = true; // the client area was taller than wide when mWeb was laid out
};
