// Every soft key, button and menu item of the editor, dispatched by its action id alone.
#include "forms/LuStdForm.h"

#include "app/LuFormNames.h"
#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "widgets/LuMultiPopup.h"

using namespace Osp;
using namespace LuFunctions;
using Base::IsFailed;
using Base::String;
using Graphics::Rectangle;

namespace {

// A command that changes the working picture by one step: a lossless one by its filter id, a
// non-reversible one by its operation entry.
struct Operation
{
    // Decides how startOperation works: FILTER_NONREVERSIBLE makes it queue the entry first, any
    // other id is passed on alone.
    LuFilterId id;
    // Read only when id is FILTER_NONREVERSIBLE. It is no area of the picture: the operation code
    // stands in both width and height, with x and y at 0.
    Rectangle entry;
    // Shown to the user as it stands, not looked up as a resource text.
    const char* failure;
};

// The lossless operations leave the entry at its default, since nothing reads it for their ids.
const Operation FLIP_H{FILTER_FLIP_H, {}, "Could not start horizontal flipping!"};
const Operation FLIP_V{FILTER_FLIP_V, {}, "Could not start vertical flipping!"};
const Operation ROTATE_LEFT{FILTER_ROTATE_CCW, {}, "Could not start CCW rotation!"};
const Operation ROTATE_RIGHT{FILTER_ROTATE_CW, {}, "Could not start CW rotation!"};
const Operation NEGATIVE{FILTER_NEGATIVE, {}, "Could not start conversion to negative!"};
const Operation BLUR{FILTER_NONREVERSIBLE, {0, 0, NR_BLUR, NR_BLUR}, "Could not start blur!"};
const Operation SHARPEN{
    FILTER_NONREVERSIBLE, {0, 0, NR_SHARPEN, NR_SHARPEN}, "Could not start sharpening!"};
const Operation EDGES{
    FILTER_NONREVERSIBLE, {0, 0, NR_EDGES, NR_EDGES}, "Could not start edge detection!"};

} // namespace

// Finds the row of the action id and checks in a fixed order: form switch pending, busy, picture
// present. Only then does the command run. An id without a row does nothing.
void LuStdForm::OnActionPerformed(const Ui::Control&, int actionId)
{
    // What a command needs before it runs; without it the please-load note shows.
    enum class Needs
    {
        NOTHING,
        SHOWN,   // mBmpDisplay
        WORKING, // mBmpOrg
    };
    // A command runs its handler, starts its operation, or opens the help page whose address
    // is the resource text of `page`; one with none of them only opens its sub-menu. The
    // picture's commands are refused while busy.
    struct Command
    {
        int id;
        Needs needs;
        // The refusal is silent. Loading, sub-menus and pages have false here and so stay usable
        // while a picture is being computed.
        bool refusedWhileBusy;
        // Called without arguments, so a handler takes all it needs from the form's members. It
        // may rely on the picture named in its row's needs being there.
        void (LuStdForm::*run)();
        const Operation* op;
        // Takes precedence over op and run if a row should ever set more than one.
        const char* page;
        // The page is an address outside, opened in the desktop's browser.
        bool outside = false;
    };
    using enum Needs;
    // Built once, on the first call. To add a command, add a row: its needs and busy flag are the
    // guards that handlers such as onInfo do not repeat themselves.
    static const Command commands[] = {
        {ID_SOFTKEY_LOAD, NOTHING, false, &LuStdForm::onLoad, nullptr, nullptr},
        {ID_SOFTKEY_CROP, NOTHING, true, &LuStdForm::onCropMarked, nullptr, nullptr},
        {ID_OPTIONKEY, NOTHING, true, &LuStdForm::onOptionKey, nullptr, nullptr},
        {ID_SOFTKEY_INFO, SHOWN, true, &LuStdForm::onInfo, nullptr, nullptr},
        {ID_SOFTKEY_CANCEL, NOTHING, true, &LuStdForm::onCropCancel, nullptr, nullptr},
        {ID_BUTTON, NOTHING, true, &LuStdForm::onButtonFilter, nullptr, nullptr},
        {ID_BUTTON_DEC, NOTHING, true, &LuStdForm::onButtonDec, nullptr, nullptr},
        {ID_BUTTON_INC, NOTHING, true, &LuStdForm::onButtonInc, nullptr, nullptr},
        {ID_BUTTON_RES, NOTHING, true, &LuStdForm::onButtonRes, nullptr, nullptr},
        {ID_BUTTON_AUT, NOTHING, true, &LuStdForm::onButtonAut, nullptr, nullptr},
        {ID_BUTTON_AWB, NOTHING, true, &LuStdForm::onButtonAwb, nullptr, nullptr},
        {ID_BUTTON_100, SHOWN, true, &LuStdForm::showOneHundredPercent, nullptr, nullptr},
        {ID_OPTIONMENU_FILE, NOTHING, false, nullptr, nullptr, nullptr},
        {ID_OPTIONMENU_FILE_SAVE, SHOWN, true, &LuStdForm::onSave, nullptr, nullptr},
        {ID_OPTIONMENU_FILE_UNLOAD, SHOWN, true, &LuStdForm::onUnload, nullptr, nullptr},
        {ID_OPTIONMENU_FILE_HELP, NOTHING, false, nullptr, nullptr, "IDS_STD_LINKHELPFILE"},
        {ID_OPTIONMENU_NONREVERSIBLE, NOTHING, false, nullptr, nullptr, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_CROPVISIBLE, WORKING, true, &LuStdForm::onCropVisible, nullptr,
         nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_CROPMARKED, WORKING, true, &LuStdForm::onMarkCrop, nullptr,
         nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_BLURGAUSS, SHOWN, true, nullptr, &BLUR, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SHARPEN, SHOWN, true, nullptr, &SHARPEN, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_EDGEDETECT, SHOWN, true, nullptr, &EDGES, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SCALEVISIBLE, WORKING, true, &LuStdForm::onScaleVisible,
         nullptr, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_SCALEMENU, SHOWN, true, &LuStdForm::onScaleDialog, nullptr,
         nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_UNDO, SHOWN, true, &LuStdForm::undo, nullptr, nullptr},
        {ID_OPTIONMENU_NONREVERSIBLE_HELP, NOTHING, false, nullptr, nullptr,
         "IDS_STD_LINKHELPNONR"},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE, NOTHING, false, nullptr, nullptr, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPH, SHOWN, true, nullptr, &FLIP_H, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPV, SHOWN, true, nullptr, &FLIP_V, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_LEFT, SHOWN, true, nullptr, &ROTATE_LEFT, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_RIGHT, SHOWN, true, nullptr, &ROTATE_RIGHT,
         nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_TOGREYSCALE, WORKING, true, &LuStdForm::onToGrey, nullptr,
         nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_TONEGATIVE, SHOWN, true, nullptr, &NEGATIVE, nullptr},
        {ID_OPTIONMENU_LOSSLESSREVERSIBLE_HELP, NOTHING, false, nullptr, nullptr,
         "IDS_STD_LINKHELPREVE"},
        {ID_OPTIONMENU_VIEW, NOTHING, false, nullptr, nullptr, nullptr},
        {ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT, SHOWN, true, &LuStdForm::showOneHundredPercent,
         nullptr, nullptr},
        {ID_OPTIONMENU_VIEW_SHOWHIDEOVERLAYINFOS, WORKING, true, &LuStdForm::onShowHideOverlayInfos,
         nullptr, nullptr},
        {ID_OPTIONMENU_VIEW_SHOWHIDECONTROLS, WORKING, true, &LuStdForm::onShowHideControls,
         nullptr, nullptr},
        {ID_OPTIONMENU_VIEW_HELP, NOTHING, false, nullptr, nullptr, "IDS_STD_LINKHELPVIEW"},
        {ID_OPTIONMENU_ONLINE, NOTHING, false, nullptr, nullptr, nullptr},
        {ID_OPTIONMENU_ONLINE_BLOG, NOTHING, false, nullptr, nullptr, "IDS_STD_URLBLOG", true},
        {ID_OPTIONMENU_ONLINE_COMMUNITY, NOTHING, false, nullptr, nullptr, "IDS_STD_URLCOMMUNITY",
         true},
        {ID_OPTIONMENU_ONLINE_VIDEOS, NOTHING, false, nullptr, nullptr, "IDS_STD_URLVIDEOS", true},
        {ID_OPTIONMENU_ABOUT, NOTHING, false, nullptr, nullptr, "IDS_STD_LINKABOUT"},
        {ID_OPTIONMENU_HINTS, NOTHING, false, nullptr, nullptr, "IDS_STD_LINKHINTS"},
    };

    // Between asking for a form switch and being shown again, nothing is done.
    if (getSwitchLock()) return;
    for (const Command& c : commands) {
        if (c.id != actionId) continue;
        // Comes before the picture check, so a refused command does not show the please-load note
        // while work is still going on.
        if (c.refusedWhileBusy && mBusy) return;
        // The two bitmaps are tested separately: a row with SHOWN can run while mBmpOrg is still
        // null, so its handler must not count on the working picture.
        if ((c.needs == SHOWN && !mBmpDisplay) || (c.needs == WORKING && !mBmpOrg)) {
            showNote("IDS_STD_PLEASELOADIMG");
            return;
        }
        if (c.page && c.outside)
            openOutside(LuFunctions::getResStr(c.page));
        else if (c.page)
            goToWeb(LuFunctions::getResStr(c.page));
        else if (c.op)
            startOperation(c.op->id, c.op->entry, c.op->failure);
        else if (c.run)
            (this->*c.run)();
        return;
    }
}

// Common start of the table's operations. The picture is changed by processOrgChangingFilter; a
// false result from it is reported with the operation's own text.
void LuStdForm::startOperation(LuFilterId id, const Rectangle& entry, const char* failure)
{
    if (id == FILTER_NONREVERSIBLE) {
        // Emptied first so that the queue holds exactly this one operation. Without it, entries
        // left from an earlier step would stand in front of the new one. Lossless filters leave
        // the queue untouched.
        mFilterSettings.mNonReversible.RemoveAll();
        mFilterSettings.mNonReversible.Enqueue(entry);
    }
    if (!processOrgChangingFilter(id)) showError(failure);
}

void LuStdForm::onLoad()
{
    // The browser opens the folder of the last saved picture, once.
    const String folder = mLastSaveDir;
    // The remembered folder is cleared only when the switch was accepted, so after a refused one
    // the next attempt still opens there. With no folder remembered, a null argument is passed.
    if (postFormSwitch(LuFormNames::STD_FORM, LuFormNames::FILE_FORM,
                       folder.IsEmpty() ? nullptr : &folder))
        mLastSaveDir.Clear();
}

// Works out the target path in steps, each of which runs only if the ones before it succeeded,
// then starts the saving. A failure at any step ends in the same message.
void LuStdForm::onSave()
{
    // Pictures of the program's own home folder go to the picture folder, all others beside
    // their file, always under a name not yet taken.
    static const String HOME_FOLDER = "/Home/";
    static const String PICTURE_FOLDER = "/Media/Images/";
    String path = mFilterSettings.mLoadPath;
    // Append runs only when neither ending matches, and it changes path itself. The old ending is
    // kept: "a.png" becomes "a.png.jpg", and "a.Jpg" becomes "a.Jpg.jpg" because just the two
    // spellings are compared.
    bool ok = path.EndsWith(".JPG") || path.EndsWith(".jpg") || !IsFailed(path.Append(".jpg"));
    if (ok && path.StartsWith(HOME_FOLDER, 0)) {
        String inPictures = PICTURE_FOLDER;
        ok = !IsFailed(inPictures.Append(getRelativeFilename(path, false)));
        path = inPictures;
    }
    // Done last, on the final folder and ending, because a name that is free in one folder may be
    // taken in another. An empty result counts as failure.
    if (ok) path = getOutputFilename(path);
    ok = ok && !path.IsEmpty();
    if (ok) {
        // The loop variable is a reference to the pointer, so the slot itself is set to null after
        // the delete and no later reader finds a freed bitmap. This happens before the saving
        // starts, and a failed start does not bring the bitmaps back.
        for (Graphics::Bitmap*& cache : mScreenCache) {
            delete cache;
            cache = nullptr;
        }
        // Has to be set before the call below, which takes no arguments. If the saving cannot
        // start, the path is cleared again, so the settings never name a target for a save that
        // did not begin.
        mFilterSettings.mSavePath = path;
        ok = processHighSpeedSaving();
        if (!ok) mFilterSettings.mSavePath.Clear();
    }
    if (!ok) showError("Could not save image!");
}

// Only puts the question; the picture is still loaded when this returns.
void LuStdForm::onUnload()
{
    askOkCancel(5, invalidRect, "IDS_STD_DISCARD", getResStr("IDS_STD_DISCARD_TEXT"),
                "IDS_STD_DISCARD", "IDS_CANCEL");
}

void LuStdForm::onOptionKey()
{
    // While a crop is being marked the key has no effect.
    if (mCropMode || !mOptionMenu) return;
    mOptionMenu->SetShowState(!mOptionMenu->GetShowState());
    mOptionMenu->Show();
}

// Builds one text from the path, the size of the shown bitmap, the zoom if known and the colour
// kind. Uses mBmpDisplay unchecked, relying on the SHOWN entry of its table row.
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
    // The width check keeps the division below from meeting zero.
    if (drawn != LuFunctions::invalidRect && drawn.width > 0) {
        // Zoom is the form's width over the width of the picture area drawn in it. A form 480 wide
        // showing 960 picture columns gives 50%, showing 240 gives 200%. Adding 0.5 before the cut
        // to int rounds to the nearest: 480 over 700 is 68.57 and shows as 69.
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

void LuStdForm::onShowHideOverlayInfos()
{
    toggleShown(mStaticShowOverlayInfos);
}

void LuStdForm::onShowHideControls()
{
    toggleShown(mStaticShowOverlayControls);
}

// Takes the setting by reference, so both menu items share the same rule and the member itself
// changes.
void LuStdForm::toggleShown(bool& setting)
{
    // After a long press hid everything, either toggle brings everything back.
    if (mShowControls) {
        setting = !setting;
    } else {
        mShowControls = true;
        // Set, not flipped: a setting that was on before the long press would otherwise be
        // switched off by the very command that brings the display back.
        setting = true;
    }
    // Needed for the overlay infos too, since mShowControls may just have changed and the controls
    // depend on it as well as on their own setting.
    updateControlsShowState();
    RequestRedraw(true);
}

void LuStdForm::openOutside(const String& address)
{
    // An item without an address is not in the menu.
    if (address.IsEmpty()) return;
    String url = "url:";
    url += address;
    launchBrowserApp(url);
}

// Opens a page inside the program by switching to the web form. Unlike in openOutside, an empty
// address is reported to the user, because the help items call this whether or not their text
// exists.
void LuStdForm::goToWeb(const String& address)
{
    if (address.IsEmpty()) {
        showError("Missing URL!");
        return;
    }
    postFormSwitch(LuFormNames::STD_FORM, LuFormNames::WEB_FORM, &address);
}
