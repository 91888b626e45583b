/*
 * Sets up and releases a form that shows entries as a grid of icons, and handles its going out of
 * view and coming back. OnInitializing checks the icons loaded by the constructor, then makes
 * popup, grid and option menu in turn, each only if the step before succeeded. It marks the
 * listing as due instead of making it. OnTerminating stops the loader and releases what was made,
 * leaving null pointers behind.
 */
#include "forms/LuFileForm.h"

#include "forms/LuBmpLoader.h"
#include "widgets/LuMultiPopup.h"

using Osp::Base::IsFailed;

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;
using Graphics::Bitmap;

const String LuFileForm::mVirtualRoot = "/";
const String LuFileForm::mPhoneMediaPath = "/Media";
const String LuFileForm::mCardMediaPath = "/Storagecard/Media";
const String LuFileForm::mPhoneImgPath = "/Media/Images";
const String LuFileForm::mCardImgPath = "/Storagecard/Media/Images";
const String LuFileForm::mCameraImgPath = "filCAMERAIMGPATH";
const Graphics::Dimension LuFileForm::mIconDim(76, 76);
// One icon takes 76 * 76 * 4 = 23104 bytes, so 24 MiB holds 1089 icons, and the 1 MiB of the next
// limit holds 45.
const int LuFileForm::mIconCountLimit = 25165824 / (76 * 76 * 4);
const int LuFileForm::mIconCountKeepLimit = 1048576 / (76 * 76 * 4);

namespace {

Bitmap* iconFrom(const char* path)
{
    return LuFunctions::getBmpFrom(path, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

} // namespace

LuFileForm::LuFileForm(LuGlobal& global)
    : mGlobal(global), mDeviceIconBmp(iconFrom("/Res/WQmobile.png")),
      mCardIconBmp(iconFrom("/Res/WQflash.png")), mCameraIconBmp(iconFrom("/Res/WQflashcam.png")),
      mPendingIconBmp(iconFrom("/Res/WQpending.png"))
{}

LuFileForm::~LuFileForm()
{
    // OnTerminating has run when the frame removed the form; a form that never reached the
    // frame releases here what it made.
    OnTerminating();
}

bool LuFileForm::constructForm(const String& name)
{
    if (IsFailed(Construct(mStyleFlags))) return false;
    SetName(name);
    return true;
}

bool LuFileForm::checkIconBmp(const Bitmap* bmp) const
{
    return bmp && bmp->GetWidth() == mIconDim.width && bmp->GetHeight() == mIconDim.height &&
           bmp->GetPixelColorFormat() == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
}

Base::result LuFileForm::OnInitializing()
{
    SetOrientation(Ui::ORIENTATION_PORTRAIT);
    // A remembered folder is kept only while the own browser is in use and the folder still
    // exists; otherwise the form starts at "/". The root itself is accepted without asking
    // isFolder.
    if (mStaticCurrentDirPath != mVirtualRoot &&
        (!mStaticUseOwnBrowser || LuFunctions::isFolder(mStaticCurrentDirPath) != 1))
        mStaticCurrentDirPath = mVirtualRoot;
    mNeedsListing = true;
    mLastIconIndex = -1;
    mListedWithImgLoadState = false;
    // Below zero means that no mode hint is waiting; switchOn brings the popup back for 0 and
    // above.
    mHintShown = -1;

    SetSoftkeyText(SOFTKEY_0, LuFunctions::getResStr("IDS_FILE_GOUP"));
    SetSoftkeyEnabled(SOFTKEY_0, false);
    SetSoftkeyActionId(SOFTKEY_0, ID_SOFTKEY_BACK);
    AddSoftkeyActionListener(SOFTKEY_0, *this);
    SetSoftkeyText(SOFTKEY_1, LuFunctions::getResStr("IDS_FILE_EDITOR"));
    SetSoftkeyEnabled(SOFTKEY_1, true);
    SetSoftkeyActionId(SOFTKEY_1, ID_SOFTKEY_CANCEL);
    AddSoftkeyActionListener(SOFTKEY_1, *this);

    // Starts as a failure, so a missing or wrongly sized icon skips the popup, grid and menu steps
    // and is what the caller gets back.
    Base::result r = Base::E_FAILURE;
    if (checkIconBmp(mDeviceIconBmp) && checkIconBmp(mCardIconBmp) &&
        checkIconBmp(mCameraIconBmp) && checkIconBmp(mPendingIconBmp)) {
        mPopup = new LuMultiPopup(*this, mIdPopupDone);
        if (IsFailed(r = mPopup->Construct())) {
            // A popup that failed to construct must not stay in mPopup, since the other methods
            // take a non-null pointer as a usable popup.
            delete mPopup;
            mPopup = nullptr;
        }
    }
    if (!IsFailed(r)) {
        const Graphics::Rectangle client = GetClientAreaBounds();
        auto* grid = new IconList();
        r = grid->Construct(Graphics::Rectangle(0, 0, client.width, client.height),
                            ICON_LIST_STYLE_NORMAL, mIconDim.width, mIconDim.height);
        if (!IsFailed(r)) {
            grid->AddItemEventListener(*this);
            grid->SetItemTextSize(mIconTextSize);
            grid->SetItemTextColor(Graphics::Color::COLOR_GREEN);
            grid->SetTextOfEmptyList(String());
            grid->SetBackgroundColor(Graphics::Color::COLOR_BLACK);
            mPaths.Construct(10);
            r = AddControl(*grid);
        }
        // Until AddControl succeeds the grid belongs to this method, which deletes it on failure.
        // Afterwards it belongs to the form as its control, and OnTerminating does not delete it.
        if (IsFailed(r))
            delete grid;
        else
            mIconList = grid;
    }
    if (!IsFailed(r)) {
        mOptionMenu = new OptionMenu();
        r = mOptionMenu->Construct();
        if (!IsFailed(r)) {
            updateOptionMenu(mGlobal.getUseHiCol(), mStaticUseOwnBrowser);
            mOptionMenu->AddActionEventListener(*this);
            SetOptionkeyActionId(ID_OPTIONKEY);
            AddOptionkeyActionListener(*this);
        }
    }
    if (mStaticShowModeHint && mPopup) {
        mHintShown = 0;
        mPopup->setupCheckBoxMode(LuFunctions::getResStr("IDS_FILE_MODEHINT_TITLE"),
                                  LuFunctions::getResStr("IDS_FILE_MODEHINT_TEXT"),
                                  LuFunctions::getResStr("IDS_DONOTSHOWAGAIN"), false);
        showPopupLater();
    }
    return r;
}

Base::result LuFileForm::OnTerminating()
{
    mNeedsListing = false;
    // The loader goes before the paths: it reads mPaths by reference from its own thread, and
    // removing it first means nobody reads the list while it is emptied.
    removeCurrentLoader();
    LuFunctions::deleteAndRemoveAllFrom(mPaths);
    // Goes through the addresses of the members so that the members themselves become null. The
    // destructor calls this method a second time, and the deletes then do nothing.
    for (Bitmap** icon : {&mDeviceIconBmp, &mCardIconBmp, &mCameraIconBmp, &mPendingIconBmp}) {
        delete *icon;
        *icon = nullptr;
    }
    delete mPopup;
    mPopup = nullptr;
    delete mOptionMenu;
    mOptionMenu = nullptr;
    return Base::E_SUCCESS;
}

void LuFileForm::switchOff()
{
    // mHintShown is left alone, so a mode hint hidden here is shown again by switchOn.
    if (mPopup && mPopup->GetShowState()) mPopup->hideOnNextDraw();
}

void LuFileForm::switchOn(const String& arg)
{
    setSwitchLock(false);
    if (mHintShown >= 0) showPopupLater();
    // With no path given, the present grid is kept unless the image load state differs from the
    // one it was listed with; a change made elsewhere thus still leads to an update.
    if (arg.IsEmpty() && mListedWithImgLoadState == mGlobal.getImgLoadState()) return;
    requestUpdate(arg);
}

void LuFileForm::updateOptionMenu(bool useHiCol, bool useOwnBrowser)
{
    struct Item
    {
        const char* key;
        int actionId;
    };
    // The first two texts name the mode a tap would switch to, not the present one. The action ids
    // are the same in both states, so whoever handles them has to look up the current setting.
    const Item items[] = {
        {useOwnBrowser ? "IDS_FILE_TOGGLE_TO_SYSBROWSE" : "IDS_FILE_TOGGLE_TO_OWNBROWSE",
         ID_OPTIONMENU_BROWSERTOGGLE},
        {useHiCol ? "IDS_FILE_TOGGLE_TO_HIRES" : "IDS_FILE_TOGGLE_TO_HICOL",
         ID_OPTIONMENU_HIGHMODESTOGGLE},
        {"IDS_FILE_HELP", ID_OPTIONMENU_HELP},
    };
    if (!mOptionMenu) return;
    // Runs from the last item down, because removing one moves those after it: for three items 2,
    // 1, 0 stay valid indices. A failed removal ends the update, so the new items are not added
    // beside old ones.
    for (int i = mOptionMenu->GetItemCount() - 1; i >= 0; --i)
        if (IsFailed(mOptionMenu->RemoveItemAt(i))) return;
    for (const Item& item : items)
        mOptionMenu->AddItem(LuFunctions::getResStr(item.key), item.actionId);
}

void LuFileForm::showPopupLater()
{
    // Posted as an event, so the popup opens from the event handler and not in the middle of
    // OnInitializing or switchOn.
    SendUserEvent(mIdShowPopup, nullptr);
}

void LuFileForm::showNote(const String& textKey)
{
    if (!mPopup) return;
    // The note takes over the popup that the mode hint uses, so the hint is no longer pending and
    // switchOn will not bring the popup back.
    mHintShown = -1;
    mPopup->showMessage(LuFunctions::getResStr("IDS_INFO"), LuFunctions::getResStr(textKey), 3);
}

void LuFileForm::setBackground(const Graphics::Color& color)
{
    SetBackgroundColor(color);
    // The grid is laid over the client area with a background of its own, so both are coloured. It
    // is null until OnInitializing has added it.
    if (mIconList) mIconList->SetBackgroundColor(color);
}
