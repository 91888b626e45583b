/*
 * Shows a page in a web control that fills the form and carries the last accepted address from one
 * opening to the next. An address travels from the registry through loadSettings into mStaticURL,
 * from there through switchOn into the control, and back through OnLoadingCompleted, until
 * writeSettings stores it. isOwnPage stands at both entrances to mStaticURL. mWeb stays null until
 * OnInitializing has got through all its steps, so the methods that use the control test it first.
 */
#include "forms/LuWebForm.h"

#include "app/LuFormNames.h"

#include "imaging/Files.h"
#include "pipeline/SettingsStore.h"
#include "platform/base/Result.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

using Osp::Base::E_FAILURE;
using Osp::Base::E_SUCCESS;
using Osp::Base::IsFailed;
using Osp::Base::result;
using Osp::Base::String;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui::Controls;
using namespace Osp::Web::Controls;

namespace {

const String BLANK_PAGE("about:blank");
const String RES_FOLDER("/Res/");
const String TITLE_ICON("/Res/zorp32.png");

} // namespace

// Changed here only by loadSettings and OnLoadingCompleted, each time after isOwnPage has accepted
// the new value.
String LuWebForm::mStaticURL("about:blank");
const String LuWebForm::STR_APPREG_URL("webURL");

LuWebForm::LuWebForm() = default;

LuWebForm::~LuWebForm()
{
    // The control goes after this body, with the form's children.
    detachFromWeb();
}

void LuWebForm::loadSettings(const Osp::App::AppRegistry& reg)
{
    // The registry is a file anyone may edit: only the program's own pages are taken from it.
    String stored;
    // Reading into a local keeps mStaticURL intact when the key is missing or its value is
    // refused.
    if (LuFunctions::settingsLoad(STR_APPREG_URL, stored, reg) && isOwnPage(stored))
        mStaticURL = stored;
}

bool LuWebForm::writeSettings(Osp::App::AppRegistry& reg)
{
    return LuFunctions::settingsWrite(STR_APPREG_URL, mStaticURL, reg);
}

bool LuWebForm::isOwnPage(const String& address)
{
    if (address == BLANK_PAGE) return true;
    if (!address.StartsWith(RES_FOLDER, 0)) return false;
    // The fragment is cut off first, so slashes and dots after '#' don't count as path segments.
    // When no '#' is found, path stays the whole address.
    int hash = -1;
    String path = address;
    if (!IsFailed(address.IndexOf(u'#', 0, hash))) address.SubString(0, hash, path);
    // Depth below /Res, segment by segment; the last segment must name a page.
    int depth = 0;
    bool named = false;
    String segment;
    // The loop runs one step past the last character so that the final segment is closed like the
    // others. "/Res/a/../b.html" takes depth through 1, 0 and 1 and is accepted; "/Res/../b.html"
    // meets ".." at depth 0 and is refused.
    for (int i = RES_FOLDER.GetLength(); i <= path.GetLength(); ++i) {
        if (i < path.GetLength() && path[i] != u'/') {
            segment.Append(path[i]);
            continue;
        }
        // Reset for each segment, so only the last one decides: "/Res/help/" ends in an empty
        // segment and names no page.
        named = false;
        if (segment == "..") {
            if (depth == 0) return false;
            --depth;
        } else if (!segment.IsEmpty() && segment != ".") {
            ++depth;
            named = true;
        }
        segment.Clear();
    }
    return named;
}

void LuWebForm::detachFromWeb()
{
    if (mWeb) mWeb->SetLoadingListener(nullptr);
}

result LuWebForm::OnInitializing()
{
    SetOrientation(Osp::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);

    SetSoftkeyText(SOFTKEY_1, LuFunctions::getResStr("IDS_BACK"));
    SetSoftkeyEnabled(SOFTKEY_1, true);
    SetSoftkeyActionId(SOFTKEY_1, ID_SOFTKEY_BACK);
    AddSoftkeyActionListener(SOFTKEY_1, *this);

    result r = SetTitleText(String(), ALIGNMENT_CENTER);
    if (IsFailed(r)) return r;

    // The form keeps its own copy of the icon.
    std::unique_ptr<Osp::Graphics::Bitmap> icon(
        LuFunctions::getBmpFrom(TITLE_ICON, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!icon) return Osp::Base::Report(E_FAILURE);
    r = SetTitleIcon(icon.get());
    if (IsFailed(r)) return r;

    const Rectangle area = GetClientAreaBounds();
    mIsPortrait = area.width < area.height;
    // The unique_ptr frees the control if Construct or AddControl fails. Ownership is released
    // only once the form has accepted it, and mWeb is set after that, so it never points to a
    // control that was dropped.
    auto web = std::make_unique<Web>();
    r = web->Construct(Rectangle(0, 0, area.width, area.height));
    if (IsFailed(r)) return r;
    r = AddControl(*web);
    if (IsFailed(r)) return r;
    mWeb = web.release();
    mWeb->SetLoadingListener(this);
    return E_SUCCESS;
}

result LuWebForm::OnTerminating()
{
    detachFromWeb();
    return E_SUCCESS;
}

result LuWebForm::OnDraw()
{
    if (!mWeb) return E_SUCCESS;
    const Rectangle area = GetClientAreaBounds();
    const bool portrait = area.width < area.height;
    // Drawing happens far more often than turning; without this test each redraw would load the
    // page again. A change from 480x800 to 800x480 passes it once, and a square area counts as
    // landscape.
    if (portrait == mIsPortrait) return E_SUCCESS;
    mIsPortrait = portrait;
    const result r = mWeb->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (IsFailed(r)) return r;
    // The page is laid out again for the new width. A page still on its way has nothing to
    // reload: it arrives at the new size.
    const String shown = mWeb->GetUrl();
    if (!shown.IsEmpty()) mWeb->LoadUrl(shown);
    return E_SUCCESS;
}

bool LuWebForm::constructForm(const String& name)
{
    if (IsFailed(Construct(mStyleFlags))) return false;
    SetName(name);
    return true;
}

void LuWebForm::switchOff()
{
    detachFromWeb();
}

void LuWebForm::switchOn(const String& address)
{
    // Comes before the test of mWeb, so the form is unlocked even when it has no control.
    setSwitchLock(false);
    if (!mWeb) return;
    // Needed after a switchOff, which removed the listener; set before LoadUrl so that the
    // callbacks of this loading are heard.
    mWeb->SetLoadingListener(this);
    const String& page = address.IsEmpty() ? mStaticURL : address;
    if (page != mWeb->GetUrl()) mWeb->LoadUrl(page);
}

void LuWebForm::OnActionPerformed(const Osp::Ui::Control&, int actionId)
{
    if (getSwitchLock() || actionId != ID_SOFTKEY_BACK) return;
    // The page may still be loading while the application takes this form away.
    detachFromWeb();
    // When the request could not be posted the form stays on screen, so it must listen again or
    // later titles and finished pages would be missed.
    if (!postFormSwitch(LuFormNames::WEB_FORM, String()) && mWeb) mWeb->SetLoadingListener(this);
}

void LuWebForm::OnEstimatedProgress(int) {}

void LuWebForm::OnHttpAuthenticationCanceled() {}

Credentials* LuWebForm::OnHttpAuthenticationRequestedN(const String&, const String&,
                                                       const AuthenticationChallenge&)
{
    return nullptr;
}

void LuWebForm::OnLoadingCanceled() {}

void LuWebForm::OnLoadingCompleted()
{
    if (!mWeb) return;
    const String shown = mWeb->GetUrl();
    // Asking the control for its address, not keeping the one given to switchOn, is what lets
    // followed links count. An address that isOwnPage refuses leaves the earlier page remembered.
    if (isOwnPage(shown)) mStaticURL = shown;
}

void LuWebForm::OnLoadingErrorOccurred(LoadingErrorType, const String&) {}

bool LuWebForm::OnLoadingRequested(const String&, WebNavigationType)
{
    return false;
}

void LuWebForm::OnLoadingStarted() {}

void LuWebForm::OnPageTitleReceived(const String& title)
{
    SetTitleText(title, ALIGNMENT_CENTER);
    RequestRedraw(true);
}

DecisionPolicy LuWebForm::OnWebDataReceived(const String&, const Osp::Net::Http::HttpHeader&)
{
    return WEB_DECISION_CONTINUE;
}
