// The editor's construction: the form from its resource, the controls it looks up or makes,
// the option menu, the listeners, the worker; and what happens when the form is shown.
#include "forms/LuStdForm.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "pipeline/LuFilterProcessor.h"
#include "platform/ui/Touch.h"
#include "widgets/LuMultiPopup.h"
#include "widgets/LuSlider.h"
#include "widgets/LuToggler.h"

#include <iterator>

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::IsFailed;
using Base::result;
using Base::String;
using Graphics::Rectangle;
using LuFunctions::invalidRect;

const Graphics::Point LuStdForm::mInvalidPoint(-1, -1);

namespace {

const String RESOURCE_ID = "IDF_LUSTDFORM";

// The slider's placements; it reports its value only at the end of a drag.
const Rectangle SLIDER_PORTRAIT(63, 310, 145, 53);
const Rectangle SLIDER_LANDSCAPE(63, 155, 305, 45);
constexpr int SLIDER_MIN = 0;
constexpr int SLIDER_MAX = 200;

// The option menu, top to bottom: an item, then the sub-items that belong to it. A caption is
// the resource text of `key`, or `text` as it stands. A sub-item with an `address` key shows
// only when that resource text is set; an item whose sub-items are all hidden is hidden too.
struct MenuEntry
{
    bool sub;
    const char* key;
    const char* text;
    int actionId;
    const char* address = nullptr;
};

const MenuEntry MENU[] = {
    {false, "IDS_STD_FILE", nullptr, LuStdForm::ID_OPTIONMENU_FILE},
    {true, "IDS_STD_SAVE", nullptr, LuStdForm::ID_OPTIONMENU_FILE_SAVE},
    {true, "IDS_STD_DISCARD", nullptr, LuStdForm::ID_OPTIONMENU_FILE_UNLOAD},
    {true, "IDS_HELP", nullptr, LuStdForm::ID_OPTIONMENU_FILE_HELP},
    {false, "IDS_STD_NONREVERSIBLE", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE},
    {true, "IDS_STD_CROPVISIBLE", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_CROPVISIBLE},
    {true, "IDS_STD_MARKCROP", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_CROPMARKED},
    {true, "IDS_STD_BLURGAUSS", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_BLURGAUSS},
    {true, "IDS_STD_USM", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_SHARPEN},
    {true, "IDS_STD_EDGEDET", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_EDGEDETECT},
    {true, "IDS_STD_SCALEVISIBLE", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_SCALEVISIBLE},
    {true, "IDS_STD_MENUSCALE", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_SCALEMENU},
    {true, "IDS_STD_UNDO", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_UNDO},
    {true, "IDS_HELP", nullptr, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_HELP},
    {false, "IDS_STD_REVERSIBLE", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE},
    {true, "IDS_STD_FLIPH", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPH},
    {true, "IDS_STD_FLIPV", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPV},
    {true, "IDS_STD_ROTATE90", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_LEFT},
    {true, "IDS_STD_ROTATE270", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_RIGHT},
    {true, "IDS_STD_TOGREY", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_TOGREYSCALE},
    {true, "IDS_STD_TONEGATIVE", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_TONEGATIVE},
    {true, "IDS_HELP", nullptr, LuStdForm::ID_OPTIONMENU_LOSSLESSREVERSIBLE_HELP},
    {false, "IDS_VIEW", nullptr, LuStdForm::ID_OPTIONMENU_VIEW},
    {true, "IDS_STD_ZOOM100", nullptr, LuStdForm::ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT},
    {true, "IDS_STD_OVERLAY", nullptr, LuStdForm::ID_OPTIONMENU_VIEW_SHOWHIDEOVERLAYINFOS},
    {true, "IDS_STD_CONTROLS", nullptr, LuStdForm::ID_OPTIONMENU_VIEW_SHOWHIDECONTROLS},
    {true, "IDS_HELP", nullptr, LuStdForm::ID_OPTIONMENU_VIEW_HELP},
    {false, nullptr, "Online", LuStdForm::ID_OPTIONMENU_ONLINE},
    {true, nullptr, "Blog", LuStdForm::ID_OPTIONMENU_ONLINE_BLOG, "IDS_STD_URLBLOG"},
    {true, nullptr, "Community", LuStdForm::ID_OPTIONMENU_ONLINE_COMMUNITY, "IDS_STD_URLCOMMUNITY"},
    {true, nullptr, "Videos", LuStdForm::ID_OPTIONMENU_ONLINE_VIDEOS, "IDS_STD_URLVIDEOS"},
    {false, "IDS_STD_ABOUT", nullptr, LuStdForm::ID_OPTIONMENU_ABOUT},
    {false, "IDS_STD_HINTS", nullptr, LuStdForm::ID_OPTIONMENU_HINTS},
};

} // namespace

LuStdForm::LuStdForm(LuGlobal& global) : mGlobal(global) {}

LuStdForm::~LuStdForm()
{
    // OnTerminating has run when the frame removed the form; a form that never got there (its
    // initialisation failed) releases here what it made.
    OnTerminating();
}

bool LuStdForm::constructForm(const String& name)
{
    if (IsFailed(Construct(RESOURCE_ID))) return false;
    SetName(name);
    return true;
}

result LuStdForm::OnInitializing()
{
    mCropTouchActive = 0;
    mShowControlsBeforeCrop = false;
    mCropMode = false;
    mCropRect = invalidRect;
    mCropScreenRect = invalidRect;
    mBusy = false;
    mActiveFilterUI = -1;
    mPopupAction = -1;
    mPopupRect = invalidRect;
    mShowLoadResumeQuestion = false;
    mShowResumeQuestion = false;
    mRequestDim = Graphics::Dimension(-1, -1);
    mNegative = false;
    mFlipRotate = LuFunctions::LuStdSettings::RF_NONE;

    // Whatever was made before a failing step goes again: the form is not usable then.
    const auto fail = [this](result r) {
        OnTerminating();
        return IsFailed(r) ? r : Base::E_FAILURE;
    };

    auto* slider = new LuSlider(this, SLIDER_PORTRAIT, SLIDER_LANDSCAPE, SLIDER_MIN, SLIDER_MAX,
                                false, nullptr);
    result r = slider->Construct(SLIDER_MIN);
    if (!IsFailed(r)) r = AddControl(*slider);
    if (IsFailed(r)) {
        delete slider;
        return fail(r);
    }
    mSlider = slider;
    mSlider->SetShowState(false);

    // The resource's buttons in the order they are set up; the two on/off buttons get a
    // toggler each, whose first picture is the activated one.
    struct ButtonEntry
    {
        const char* name;
        Button* LuStdForm::*field;
        int actionId;
        LuToggler* LuStdForm::*toggler;
        const char* activatedImage;
        const char* deactivatedImage;
    };
    static const ButtonEntry buttons[] = {
        {"IDC_BUTTON1", &LuStdForm::mButtonFilter, ID_BUTTON, nullptr, nullptr, nullptr},
        {"IDC_BUTTON2", &LuStdForm::mButtonDec, ID_BUTTON_DEC, nullptr, nullptr, nullptr},
        {"IDC_BUTTON3", &LuStdForm::mButtonInc, ID_BUTTON_INC, nullptr, nullptr, nullptr},
        {"IDC_BUTTON4", &LuStdForm::mButtonRes, ID_BUTTON_RES, nullptr, nullptr, nullptr},
        {"IDC_BUTTON6", &LuStdForm::mButtonAut, ID_BUTTON_AUT, &LuStdForm::mAutToggler,
         "/Res/WQautosel.png", "/Res/WQauto.png"},
        {"IDC_BUTTON7", &LuStdForm::mButtonAwb, ID_BUTTON_AWB, &LuStdForm::mAwbToggler,
         "/Res/WQwbsel.png", "/Res/WQwb.png"},
        {"IDC_BUTTON5", &LuStdForm::mButton100, ID_BUTTON_100, nullptr, nullptr, nullptr},
    };
    for (const ButtonEntry& b : buttons) {
        auto* button = dynamic_cast<Button*>(GetControl(b.name, false));
        if (!button) return fail(Base::E_OBJ_NOT_FOUND);
        this->*b.field = button;
        button->SetShowState(false);
        button->SetActionId(b.actionId);
        button->AddActionEventListener(*this);
        if (!b.toggler) continue;
        auto* toggler = new LuToggler(*button, b.activatedImage, b.deactivatedImage, false);
        this->*b.toggler = toggler; // the form's to delete from here on
        if (IsFailed(r = toggler->Construct())) return fail(r);
    }

    mLabelNoImg = dynamic_cast<Label*>(GetControl("IDC_LABEL1", false));
    if (!mLabelNoImg) return fail(Base::E_OBJ_NOT_FOUND);
    mLabelNoImg->SetShowState(true);

    mPopup = new LuMultiPopup(*this, mIdPopupDone);
    if (IsFailed(r = mPopup->Construct())) return fail(r);

    if (IsFailed(r = buildOptionMenu())) return fail(r);
    SetOptionkeyActionId(ID_OPTIONKEY);
    AddOptionkeyActionListener(*this);

    mShowControls = true;
    resetTouchStuff();
    invalidateScreenRects();

    SetSoftkeyText(SOFTKEY_0, LuFunctions::getResStr("IDS_STD_LOAD"));
    SetSoftkeyActionId(SOFTKEY_0, ID_SOFTKEY_LOAD);
    AddSoftkeyActionListener(SOFTKEY_0, *this);
    SetSoftkeyText(SOFTKEY_1, LuFunctions::getResStr("IDS_STD_INFO"));
    SetSoftkeyActionId(SOFTKEY_1, ID_SOFTKEY_INFO);
    AddSoftkeyActionListener(SOFTKEY_1, *this);

    AddTouchEventListener(*this);
    Ui::Touch touch;
    if (IsFailed(r = touch.SetMultipointEnabled(*this, true))) return fail(r);
    AddOrientationEventListener(*this);

    if (!setupWaitAnim()) return fail(Base::E_FAILURE);

    mOverlayTimer = new Base::Runtime::Timer();
    if (IsFailed(r = mOverlayTimer->Construct(*this))) return fail(r);

    mFilterProcessor = new LuFunctions::LuFilterProcessor(*this);
    r = mFilterProcessor->Construct();
    if (!IsFailed(r)) r = mFilterProcessor->Start();
    if (IsFailed(r)) return fail(r);
    return Base::E_SUCCESS;
}

result LuStdForm::buildOptionMenu()
{
    mOptionMenu = new OptionMenu();
    result r = mOptionMenu->Construct();
    if (IsFailed(r)) return r;
    mOptionMenu->SetShowState(false);
    constexpr int count = int(std::size(MENU));
    bool shown[count];
    for (int i = 0; i < count; ++i)
        shown[i] = !MENU[i].address || !LuFunctions::getResStr(MENU[i].address).IsEmpty();
    for (int i = 0; i < count; ++i) {
        if (MENU[i].sub) continue;
        bool anySub = false, anyShown = false;
        for (int j = i + 1; j < count && MENU[j].sub; ++j) {
            anySub = true;
            anyShown = anyShown || shown[j];
        }
        shown[i] = !anySub || anyShown;
    }
    int item = -1;
    for (int i = 0; i < count; ++i) {
        const MenuEntry& e = MENU[i];
        if (!shown[i]) continue;
        const String caption = e.key ? LuFunctions::getResStr(e.key) : String(e.text);
        if (e.sub) {
            r = mOptionMenu->AddSubItem(item, caption, e.actionId);
        } else {
            r = mOptionMenu->AddItem(caption, e.actionId);
            ++item;
        }
        if (IsFailed(r)) return r;
    }
    mOptionMenu->AddActionEventListener(*this);
    return Base::E_SUCCESS;
}

bool LuStdForm::hasStoredEdit()
{
    const LuFunctions::LuStdSettings& s = mStaticStdSettings;
    return !s.mPath.IsEmpty() || s.mWhiteBalance || s.mAuto || s.mBrightness != 100 ||
           s.mGamma != 50 || s.mContrast != 100 || s.mSaturation != 100 || s.mNegative ||
           s.mFlipRotate != LuFunctions::LuStdSettings::RF_NONE || !s.mNonReversible.IsEmpty();
}

void LuStdForm::switchOn(const String& arg)
{
    setSwitchLock(false);
    // A request in flight is a picture on its way.
    const bool holdsPicture = mBmpOrg || mBmpDisplay || mBusy;
    // One question waits at a time: a later switch replaces one not yet asked.
    if (arg.IsEmpty()) {
        if (holdsPicture || !hasStoredEdit()) return;
        mShowLoadResumeQuestion = false;
        mPendingImgPath.Clear();
        mShowResumeQuestion = true;
        return;
    }
    if (!holdsPicture && !hasStoredEdit()) {
        mShowResumeQuestion = mShowLoadResumeQuestion = false;
        openPicture(arg);
        return;
    }
    mShowResumeQuestion = false;
    mPendingImgPath = arg;
    mShowLoadResumeQuestion = true;
}

int LuStdForm::oI() const
{
    // By orientation status - 1: portrait, landscape, reverse portrait, reverse landscape. A
    // status outside them counts as portrait, so the per-orientation arrays always have an entry.
    static constexpr int indexOfStatus[] = {0, 1, 0, 1};
    const int status = GetOrientationStatus();
    return status >= 1 && status <= 4 ? indexOfStatus[status - 1] : 0;
}

void LuStdForm::invalidateScreenRects()
{
    for (int o = 0; o < 2; ++o) {
        mViewRect[o] = invalidRect;
        mViewRectStored[o] = invalidRect;
        mViewRectDrawn[o] = invalidRect;
    }
}

void LuStdForm::OnAnimationStopped(const Ui::Control&)
{
    // The animation plays once per Play: it loops for as long as the work lasts.
    if (mBusy && mWaitAnim) mWaitAnim->Play();
}
