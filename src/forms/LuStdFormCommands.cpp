// Every soft key, button and menu item of the editor, dispatched by its action id alone.
#include "forms/LuStdForm.h"

#include "app/LuFormNames.h"
#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "widgets/LuMultiPopup.h"

using namespace Osp;
using Base::String;
using Graphics::Rectangle;

void LuStdForm::OnActionPerformed(const Ui::Control&, int actionId)
{
    // What a command needs before it runs; without it the please-load note shows.
    enum class Needs
    {
        NOTHING,
        SHOWN,   // mBmpDisplay
        WORKING, // mBmpOrg
    };
    // A command runs its handler, or opens the help page whose address is the resource text
    // of `page`; one with neither only opens its sub-menu. The picture's commands are refused
    // while busy.
    struct Command
    {
        int id;
        Needs needs;
        bool refusedWhileBusy;
        void (LuStdForm::*run)();
        const char* page;
    };
    using enum Needs;
    static const Command commands[] = {
        {ID_SOFTKEY_LOAD, NOTHING, false, &LuStdForm::onLoad, nullptr},
        {ID_SOFTKEY_CROP, NOTHING, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONKEY, NOTHING, true, &LuStdForm::onOptionKey, nullptr},
        {ID_SOFTKEY_INFO, SHOWN, true, &LuStdForm::onInfo, nullptr},
        {ID_SOFTKEY_CANCEL, NOTHING, true, &LuStdForm::onNotYet, nullptr},
        {ID_BUTTON, NOTHING, true, &LuStdForm::onButtonFilter, nullptr},
        {ID_BUTTON_DEC, NOTHING, true, &LuStdForm::onButtonDec, nullptr},
        {ID_BUTTON_INC, NOTHING, true, &LuStdForm::onButtonInc, nullptr},
        {ID_BUTTON_RES, NOTHING, true, &LuStdForm::onButtonRes, nullptr},
        {ID_BUTTON_AUT, NOTHING, true, &LuStdForm::onButtonAut, nullptr},
        {ID_BUTTON_AWB, NOTHING, true, &LuStdForm::onButtonAwb, nullptr},
        {ID_BUTTON_100, SHOWN, true, &LuStdForm::showOneHundredPercent, nullptr},
        {ID_OPTIONMENU_FILE, NOTHING, false, nullptr, nullptr},
        {ID_OPTIONMENU_FILE_SAVE, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_FILE_UNLOAD, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_FILE_HELP, NOTHING, false, nullptr, "IDS_STD_LINKHELPFILE"},
        {ID_OPTIONMENU_NONREVERSIBLE, NOTHING, false, nullptr, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_CROPVISIBLE, WORKING, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_CROPMARKED, WORKING, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_BLURGAUSS, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SHARPEN, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_EDGEDETECT, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SCALEVISIBLE, WORKING, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SCALEMENU, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_UNDO, SHOWN, true, &LuStdForm::undo, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_HELP, NOTHING, false, nullptr, "IDS_STD_LINKHELPNONR"},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE, NOTHING, false, nullptr, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPH, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPV, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_LEFT, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_RIGHT, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_TOGREYSCALE, WORKING, true, &LuStdForm::onNotYet,
         nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_TONEGATIVE, SHOWN, true, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_HELP, NOTHING, false, nullptr, "IDS_STD_LINKHELPREVE"},
        {ID_OPTIONMENU_VIEW, NOTHING, false, nullptr, nullptr},
        {ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT, SHOWN, true, &LuStdForm::showOneHundredPercent,
         nullptr},
        {ID_OPTIONMENU_VIEW_SHOWHIDEOVERLAYINFOS, WORKING, true, &LuStdForm::onShowHideOverlayInfos,
         nullptr},
        {ID_OPTIONMENU_VIEW_SHOWHIDECONTROLS, WORKING, true, &LuStdForm::onShowHideControls,
         nullptr},
        {ID_OPTIONMENU_VIEW_HELP, NOTHING, false, nullptr, "IDS_STD_LINKHELPVIEW"},
        {ID_OPTIONMENU_ONLINE, NOTHING, false, nullptr, nullptr},
        {ID_OPTIONMENU_ONLINE_BLOG, NOTHING, false, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_ONLINE_COMMUNITY, NOTHING, false, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_ONLINE_VIDEOS, NOTHING, false, &LuStdForm::onNotYet, nullptr},
        {ID_OPTIONMENU_ABOUT, NOTHING, false, nullptr, "IDS_STD_LINKABOUT"},
        {ID_OPTIONMENU_HINTS, NOTHING, false, nullptr, "IDS_STD_LINKHINTS"},
    };

    // Between asking for a form switch and being shown again, nothing is done.
    if (getSwitchLock()) return;
    for (const Command& c : commands) {
        if (c.id != actionId) continue;
        if (c.refusedWhileBusy && mBusy) return;
        if ((c.needs == SHOWN && !mBmpDisplay) || (c.needs == WORKING && !mBmpOrg)) {
            showNote("IDS_STD_PLEASELOADIMG");
            return;
        }
        if (c.page)
            goToWeb(LuFunctions::getResStr(c.page));
        else if (c.run)
            (this->*c.run)();
        return;
    }
}

void LuStdForm::onLoad()
{
    // The browser opens the folder of the last saved picture, once.
    const String folder = mLastSaveDir;
    if (postFormSwitch(LuFormNames::STD_FORM, LuFormNames::FILE_FORM,
                       folder.IsEmpty() ? nullptr : &folder))
        mLastSaveDir.Clear();
}

void LuStdForm::onOptionKey()
{
    if (mCropMode || !mOptionMenu) return;
    mOptionMenu->SetShowState(!mOptionMenu->GetShowState());
    mOptionMenu->Show();
}

void LuStdForm::onInfo()
{
    const String& path = mFilterSettings.mLoadPath;
    String text = path;
    text += ",\n";
    text.Append(mBmpDisplay->GetWidth());
    text += "x";
    text.Append(mBmpDisplay->GetHeight());
    text += ",\n";
    // The zoom is known once a view has been drawn.
    const Rectangle& drawn = mViewRectDrawn[oI()];
    if (drawn != LuFunctions::invalidRect && drawn.width > 0) {
        text.Append(int(GetWidth() * 100.0 / drawn.width + 0.5));
        text += "%,\n";
    }
    if (mBmpDisplay->GetPixelColorFormat() == Graphics::BITMAP_PIXEL_FORMAT_RGB565) {
        text += LuFunctions::getResStr("IDS_STD_HIRES_INFO");
    } else {
        // A high-colour picture may be shown smaller than the file: the file's size follows.
        const Graphics::Dimension file = LuFunctions::dimFromMetaDataOrientationAware(path);
        text += LuFunctions::getResStr("IDS_STD_HICOL_INFO");
        text += " ";
        text.Append(file.width);
        text += "x";
        text.Append(file.height);
    }
    if (mPopup) mPopup->showMessage(LuFunctions::getResStr("IDS_INFO"), text, 0);
}

void LuStdForm::onNotYet()
{
    showNote("IDS_STD_NOTYET");
}

void LuStdForm::onShowHideOverlayInfos()
{
    toggleShown(mStaticShowOverlayInfos);
}

void LuStdForm::onShowHideControls()
{
    toggleShown(mStaticShowOverlayControls);
}

void LuStdForm::toggleShown(bool& setting)
{
    // After a long press hid everything, either toggle brings everything back.
    if (mShowControls) {
        setting = !setting;
    } else {
        mShowControls = true;
        setting = true;
    }
    updateControlsShowState();
    RequestRedraw(true);
}

void LuStdForm::goToWeb(const String& address)
{
    if (address.IsEmpty()) {
        showError("Missing URL!");
        return;
    }
    postFormSwitch(LuFormNames::STD_FORM, LuFormNames::WEB_FORM, &address);
}
