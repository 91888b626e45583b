/*
 * Reacts to posted events, soft keys, menu items, taps on the grid and answers from the camera or
 * the picker. Finished icons come in through takeIcon, which moves mLastIconIndex forward one item
 * at a time and clears mNeedsListing after the last. A tap stops the loader first, then opens a
 * folder, a picture or an outside application. Chosen pictures, whether from the grid or from
 * outside, end in tryToActivateStdForm, which posts the switch to the editor.
 */
#include "app/LuFormNames.h"
#include "app/ReceivedList.h"
#include "forms/LuBmpLoader.h"
#include "forms/LuFileForm.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/ui/controls/Frame.h"
#include "widgets/LuMultiPopup.h"

#include <memory>

using Osp::Base::IsFailed;

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;
using Base::Collection::IList;

namespace {

const String RESULT_SUCCEEDED = "Succeeded";
const String RESULT_CANCELED = "Canceled";
const String RESULT_FAILED = "Failed";

} // namespace

void LuFileForm::OnUserEventReceivedN(Base::Runtime::RequestId id, IList* list)
{
    // The list belongs to the receiver, so each branch disposes of it: takeIcon does so itself
    // after lifting out the bitmap, the others before they act.
    switch (id) {
    case LuBmpLoader::ICON_READY_EVENT:
        takeIcon(list);
        return;
    case LuBmpLoader::LOADING_FAILED_EVENT:
        ReceivedList(list).reset();
        if (mPopup) {
            // The message takes the place of any pending hint. With -1 here, closing the message
            // changes neither hint setting in answerPopup.
            mHintShown = -1;
            mPopup->showMessage(LuFunctions::getResStr("IDS_ERROR"), "Loading bitmaps failed!", 0);
        }
        return;
    case mIdPopupDone:
        ReceivedList(list).reset();
        answerPopup();
        return;
    case mIdShowPopup:
        ReceivedList(list).reset();
        // A hint set up while listing; something shown in the meantime goes first, and a
        // hidden browser shows it when it comes back.
        if (mPopup && mHintShown >= 0 && !mPopup->GetShowState() && isCurrent()) {
            // answerPopup reads the check box only in this mode, so it is set again in case the
            // popup was used for something else since the hint was prepared.
            mPopup->setMode(LuMultiPopup::CHECK_BOX);
            mPopup->show();
        }
        return;
    default:
        if (list) ReceivedList(list).reset();
    }
}

// Expects three items in the list: the bitmap, the path it was made from and its grid index. With
// anything else the index stays -1 and the icon is refused.
void LuFileForm::takeIcon(IList* list)
{
    std::unique_ptr<Graphics::Bitmap> icon;
    String path;
    int index = -1;
    if (list && list->GetCount() == 3) {
        icon.reset(dynamic_cast<Graphics::Bitmap*>(list->GetAt(0)));
        if (const auto* p = dynamic_cast<const String*>(list->GetAt(1))) path = *p;
        if (const auto* n = dynamic_cast<const Base::Integer*>(list->GetAt(2))) index = n->ToInt();
        if (icon) list->RemoveAt(0, false); // kept: the rest goes with the list
    }
    if (list) ReceivedList(list).reset();
    if (!icon || path.IsEmpty()) index = -1;

    // Only the next icon of the folder shown now, for the very entry it was made for: a late
    // icon of an earlier listing never lands on another picture.
    const String* expected = nullptr;
    // Icons are taken strictly in order: with mLastIconIndex at 4 only index 5 passes, and only if
    // mPaths still holds the same path there and that path lies directly in the current folder.
    // The range test comes before GetAt, and the null test before the comparison.
    const bool accepted =
        index >= 0 && index == mLastIconIndex + 1 && !IsFailed(mPaths.GetAt(index, expected)) &&
        expected && *expected == path && LuFunctions::getAbsDirPath(path) == mStaticCurrentDirPath;
    // A refused bitmap is freed by the unique_ptr, and mLastIconIndex stays as it was.
    if (!accepted) return;
    mLastIconIndex = index;
    const String caption = mIconList->GetItemTextAt(index); // made by the listing
    // Replaces the placeholder under its old caption. Once the last item has its icon (index 29 of
    // 30 entries), the grid is complete and OnDraw has nothing to resume.
    if (!IsFailed(mIconList->SetItemAt(index, &caption, icon.get(), nullptr, -1)) &&
        index + 1 == mPaths.GetCount())
        mNeedsListing = false;
    if (isCurrent()) RequestRedraw(true);
}

bool LuFileForm::isCurrent() const
{
    // Without a parent, or with one that is no Frame, the cast gives null and the form counts as
    // not shown.
    const Frame* frame = dynamic_cast<const Frame*>(GetParent());
    return frame && frame->GetCurrentForm() == this;
}

void LuFileForm::answerPopup()
{
    // A done event that arrives after the popup was hidden answers nothing any more.
    if (!mPopup || !mPopup->GetShowState()) return;
    if (mPopup->getMode() == LuMultiPopup::CHECK_BOX) {
        // A ticked box means "do not show again", hence the negation. mHintShown tells which
        // setting the answer belongs to: 0 the mode hint, 1 the browse hint, -1 neither.
        const bool showAgain = !mPopup->getCheckBoxResult();
        if (mHintShown == 0) mStaticShowModeHint = showAgain;
        if (mHintShown == 1) mStaticShowBrowseHint = showAgain;
    }
    mHintShown = -1;
    // The popup goes away only with a draw, so the redraw below is needed to make it disappear.
    mPopup->hideOnNextDraw();
    RequestRedraw(true);
}

void LuFileForm::OnActionPerformed(const Ui::Control&, int actionId)
{
    if (getSwitchLock()) return;
    switch (actionId) {
    case ID_SOFTKEY_BACK:
        moveToParentFolder();
        RequestRedraw(true);
        break;
    case ID_OPTIONKEY:
        if (mOptionMenu) {
            mOptionMenu->SetShowState(!mOptionMenu->GetShowState());
            mOptionMenu->Show();
        }
        break;
    case ID_SOFTKEY_CANCEL:
        // An empty path opens the editor as it is. If loading was cut short, mNeedsListing is
        // still set and a later draw resumes it.
        removeCurrentLoader();
        tryToActivateStdForm(String());
        break;
    case ID_OPTIONMENU_BROWSERTOGGLE:
        mStaticUseOwnBrowser = !mStaticUseOwnBrowser;
        updateOptionMenu(mGlobal.getUseHiCol(), mStaticUseOwnBrowser);
        // Both settings start over at the root, since with the picker in use the folders below it
        // are not browsed here.
        moveToFolder(mVirtualRoot);
        RequestRedraw(true);
        break;
    case ID_OPTIONMENU_HIGHMODESTOGGLE: {
        const bool useHiCol = !mGlobal.getUseHiCol();
        updateOptionMenu(useHiCol, mStaticUseOwnBrowser);
        mGlobal.setUseHiCol(useHiCol);
        break;
    }
    case ID_OPTIONMENU_HELP: {
        const String page = LuFunctions::getResStr("IDS_FILE_LINKHELP");
        postFormSwitch(LuFormNames::FILE_FORM, LuFormNames::WEB_FORM, &page);
        break;
    }
    default:
        break;
    }
}

void LuFileForm::OnItemStateChanged(const Ui::Control&, int index, int, Ui::ItemStatus status)
{
    if (status != Ui::ITEM_SELECTED || getSwitchLock()) return;
    // If icons were still missing, mNeedsListing remains set, so a later draw starts a new loader
    // at the first missing one, even when the tap leads nowhere.
    removeCurrentLoader();
    const String* entry = nullptr;
    if (IsFailed(mPaths.GetAt(index, entry)) || !entry) return;
    const String path = *entry; // the listing below may delete the entry
    // The camera entry is a marker and no path, so it has to be caught before isFolder looks at
    // it.
    if (path == mCameraImgPath) {
        startAppControl(App::APPCONTROL_CAMERA, App::OPERATION_CAPTURE, "IDS_FILE_NOCAMERA",
                        {"type:camera"});
        return;
    }
    switch (LuFunctions::isFolder(path)) {
    case 1:
        if (mStaticUseOwnBrowser) {
            moveToFolder(path);
            RequestRedraw(true);
        } else {
            startAppControl(App::APPCONTROL_MEDIA, App::OPERATION_PICK, "IDS_FILE_NOPICKER",
                            {"type:image", "selectionTyp:single"});
        }
        break;
    case 0:
        tryToActivateStdForm(path);
        break;
    default:
        break;
    }
}

void LuFileForm::startAppControl(const String& appId, const String& operationId,
                                 const String& missingTextKey,
                                 std::initializer_list<const char*> args)
{
    std::unique_ptr<App::AppControl> control(App::AppManager::FindAppControlN(appId, operationId));
    if (!control) {
        showNote(missingTextKey);
        return;
    }
    Base::Collection::ArrayList list;
    list.Construct(10);
    for (const char* arg : args) list.Add(new String(arg));
    control->Start(&list, this);
    // The argument strings were allocated here and are deleted with the list's items. The answer
    // comes later, through OnAppControlCompleted.
    list.RemoveAll(true);
}

void LuFileForm::OnAppControlCompleted(const String& appId, const String& operationId,
                                       const IList* results)
{
    // Only the two operations started by OnItemStateChanged are accepted, each as a pair: a pick
    // reported by the camera is ignored.
    const bool known = (appId == App::APPCONTROL_CAMERA && operationId == App::OPERATION_CAPTURE) ||
                       (appId == App::APPCONTROL_MEDIA && operationId == App::OPERATION_PICK);
    const String* code = itemAt<String>(results, 0);
    if (!known || !code) return;
    if (*code == RESULT_SUCCEEDED) {
        // An answer without a picture's path is no answer.
        const String* path = itemAt<String>(results, 1);
        if (path && !path->IsEmpty())
            tryToActivateStdForm(*path);
        else
            RequestRedraw(true);
    } else if (*code == RESULT_CANCELED || *code == RESULT_FAILED) {
        RequestRedraw(true);
    }
}

// `path` is a copy of its own, so it outlives the entries of mPaths that requestUpdate deletes
// below. With 200 items the grid is dropped before the switch, with 30 it stays.
bool LuFileForm::tryToActivateStdForm(String path)
{
    if (!path.IsEmpty() && !LuFunctions::supportedImgAt(path)) {
        showNote("IDS_FILE_UNSUPPORTED_IMG");
        return false;
    }
    // The editor keeps its picture; a big grid goes now and is listed again with the smaller
    // limit when the browser comes back.
    if (mIconList && mIconList->GetItemCount() > mIconCountKeepLimit)
        requestUpdate(mStaticCurrentDirPath);
    return postFormSwitch(LuFormNames::FILE_FORM, LuFormNames::STD_FORM,
                          path.IsEmpty() ? nullptr : &path);
}
