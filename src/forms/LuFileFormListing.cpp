/*
 * Fills the grid for one folder or for the virtual root and decides when the icon loader runs.
 * OnDraw calls moveToFolder while a listing is due; that either keeps the present grid or clears
 * it and lists again, then starts the loader at the first item without an icon. mLastIconIndex is
 * the last item with its final icon, and mNeedsListing stays set until none is missing, which is
 * how interrupted loading is resumed.
 */
#include "forms/FolderPaths.h"
#include "forms/LuBmpLoader.h"
#include "forms/LuFileForm.h"
#include "platform/io/File.h"
#include "widgets/LuMultiPopup.h"

using Osp::Base::IsFailed;

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;

namespace {

// Captions of the grid: names without their extension, at most this many characters.
constexpr int CAPTION_LENGTH = 12;
// Marks a folder that has more entries than the grid shows; complete listings are black.
const Graphics::Color CUT_LISTING_BACKGROUND(40, 0, 0, 255);
const String SEPARATOR = "/";

// The extension goes first, so it uses up none of the twelve characters.
String captionOf(const String& name)
{
    return LuFunctions::getFirstWithDotsIfNeeded(LuFunctions::getRelativeFilename(name, true),
                                                 CAPTION_LENGTH);
}

} // namespace

void LuFileForm::removeCurrentLoader()
{
    delete mLoader; // stops and joins
    // OnDraw starts loading only while this is null.
    mLoader = nullptr;
}

bool LuFileForm::appendItem(const String& path, const String& caption, const Graphics::Bitmap* icon)
{
    auto* copy = new String(path);
    // mPaths owns the copy once it has been added; until then it must be freed here.
    if (IsFailed(mPaths.Add(copy))) {
        delete copy;
        return false;
    }
    return !IsFailed(mIconList->AddItem(&caption, icon));
}

// Relies on moveToFolder having emptied the grid and set mLastIconIndex to -1.
bool LuFileForm::listRoot()
{
    // Looked up on the first visit of the root and kept: the texts never change while running.
    static const String deviceName = LuFunctions::getResStr("IDS_FILE_PHONE");
    static const String cardName = LuFunctions::getResStr("IDS_FILE_CARD");
    static const String cameraName = LuFunctions::getResStr("IDS_FILE_CAMERA");
    struct RootItem
    {
        const String& path;
        const String& caption;
        const Graphics::Bitmap* icon;
        bool shown;
    };
    const RootItem items[] = {
        {mPhoneImgPath, deviceName, mDeviceIconBmp, true},
        {mCardImgPath, cardName, mCardIconBmp, Io::File::IsFileExist(mCardImgPath)},
        {mCameraImgPath, cameraName, mCameraIconBmp, true},
    };
    for (const RootItem& item : items) {
        if (!item.shown) continue;
        if (!appendItem(item.path, item.caption, item.icon)) return false;
        // Without a card two items are added and the index ends at 1, the last item, so no loader
        // is needed.
        ++mLastIconIndex; // root items come with their final icons
    }
    setBackground(Graphics::Color::COLOR_BLACK);
    SetSoftkeyEnabled(SOFTKEY_0, false);
    return true;
}

// Puts all folders before the pictures, each group sorted by itself. The limit counts both: with
// 50 folders and a limit of 45 no picture is listed.
bool LuFileForm::listFolder(int limit)
{
    LuFunctions::NameList folders, pictures;
    folders.Construct(10);
    pictures.Construct(10);
    LuFunctions::addSubDirNamesFrom(mStaticCurrentDirPath, folders);
    LuFunctions::addImgFileNamesFrom(mStaticCurrentDirPath, pictures);
    LuFunctions::sortNamesForPeople(folders);
    LuFunctions::sortNamesForPeople(pictures);
    SetSoftkeyEnabled(SOFTKEY_0, true);

    String prefix = mStaticCurrentDirPath;
    // Paths are kept without a trailing separator, but one that already ends in it must not get a
    // second.
    if (!prefix.EndsWith(SEPARATOR)) prefix.Append(SEPARATOR);
    const int total = folders.GetCount() + pictures.GetCount();
    bool ok = true;
    // With 3 folders, i = 4 is picture 1. A failed append ends the loop through `ok` instead of
    // returning, so the name lists below are still freed.
    for (int i = 0; ok && i < total && i < limit; ++i) {
        const bool isFolderEntry = i < folders.GetCount();
        const String* name = nullptr;
        (isFolderEntry ? folders : pictures)
            .GetAt(isFolderEntry ? i : i - folders.GetCount(), name);
        // Folder names keep their dots; only files lose their extension in the caption.
        const String caption = isFolderEntry
                                   ? LuFunctions::getFirstWithDotsIfNeeded(*name, CAPTION_LENGTH)
                                   : captionOf(*name);
        String path = prefix;
        path.Append(*name);
        ok = appendItem(path, caption, mPendingIconBmp);
    }
    LuFunctions::deleteAndRemoveAllFrom(folders);
    LuFunctions::deleteAndRemoveAllFrom(pictures);
    if (!ok) return false;

    // Exactly `limit` entries are a complete listing; one more makes it a cut one.
    const bool cut = total > limit;
    setBackground(cut ? CUT_LISTING_BACKGROUND : Graphics::Color::COLOR_BLACK);
    // A hint that still waits for its answer is not replaced. The value 1 makes answerPopup store
    // the answer as the browse hint's setting.
    if (cut && mStaticShowBrowseHint && mPopup && mHintShown == -1) {
        mHintShown = 1;
        mPopup->setupCheckBoxMode(LuFunctions::getResStr("IDS_PREVIEWHINT_TITLE"),
                                  LuFunctions::getResStr(mListedWithImgLoadState
                                                             ? "IDS_FILE_LOADEDHINT_TEXT"
                                                             : "IDS_FILE_SHORTNHINT_TEXT"),
                                  LuFunctions::getResStr("IDS_DONOTSHOWAGAIN"), false);
        showPopupLater();
    }
    return true;
}

bool LuFileForm::startLoader()
{
    mLoader = new LuBmpLoader(mPaths, mLastIconIndex + 1, mIconDim, *this);
    // Stays set while the loader works; takeIcon clears it with the last icon.
    mNeedsListing = true;
    if (IsFailed(mLoader->Construct()) || IsFailed(mLoader->Start())) {
        // Cleared so that the following draws do not try again and fail each time. The index of -1
        // makes the next explicit visit list the folder afresh.
        mNeedsListing = false;
        removeCurrentLoader();
        mLastIconIndex = -1;
        return false;
    }
    return true;
}

bool LuFileForm::moveToFolder(String path)
{
    if (path.IsEmpty() || !mIconList) return false;
    path = LuFolderPaths::withoutTrailingSeparator(path);
    removeCurrentLoader();
    // Has to be compared before the next line overwrites the remembered state.
    const bool sameLimit = mListedWithImgLoadState == mGlobal.getImgLoadState();
    mListedWithImgLoadState = mGlobal.getImgLoadState();
    const int limit = mListedWithImgLoadState ? mIconCountKeepLimit : mIconCountLimit;

    // A grid cut at a smaller limit is listed again, so that a larger limit shows it all.
    const bool keepGrid = sameLimit && mPaths.GetCount() <= limit &&
                          path == mStaticCurrentDirPath && mLastIconIndex >= 0;
    // When the same folder is kept with icons up to index 9 of 30, only the loader is started
    // again, at item 10.
    if (!keepGrid) {
        mLastIconIndex = -1;
        LuFunctions::deleteAndRemoveAllFrom(mPaths);
        if (IsFailed(mIconList->RemoveAllItems())) return false;
        // Set before listing, because listFolder reads the folder from here and not from a
        // parameter.
        mStaticCurrentDirPath = path;
        if (IsFailed(SetTitleText(path, ALIGNMENT_CENTER))) return false;
        if (!(path == mVirtualRoot ? listRoot() : listFolder(limit))) return false;
    }
    // An empty folder ends here too: -1 + 1 is not below 0 entries.
    if (path == mVirtualRoot || mLastIconIndex + 1 >= mPaths.GetCount()) {
        // Nothing left to load: the grid is complete and later draws list nothing.
        mNeedsListing = false;
        return true;
    }
    return startLoader();
}

bool LuFileForm::moveToParentFolder()
{
    String parent = mStaticCurrentDirPath;
    int cut = -1;
    if (parent.IsEmpty() || IsFailed(parent.LastIndexOf(u'/', parent.GetLength() - 1, cut)))
        return false;
    // "/Media/Images/Trip" is cut at 13 and leaves "/Media/Images". The root itself becomes empty,
    // which the next line turns into false.
    parent.Remove(cut, parent.GetLength() - cut);
    if (parent.IsEmpty()) return false;
    // Up from a picture folder of the root is the root, never the media folder above it.
    if (parent == mPhoneMediaPath || parent == mCardMediaPath) parent = mVirtualRoot;
    return moveToFolder(parent);
}

void LuFileForm::requestUpdate(const String& path)
{
    removeCurrentLoader();
    mLastIconIndex = -1;
    mNeedsListing = true;
    LuFunctions::deleteAndRemoveAllFrom(mPaths);
    if (mIconList) mIconList->RemoveAllItems();
    // An empty or unacceptable path leaves the current folder in place, to be listed again. The
    // root is exempt from the isFolder test because it is virtual.
    const String folder = LuFolderPaths::withoutTrailingSeparator(path);
    if (mStaticUseOwnBrowser && !folder.IsEmpty() && LuFolderPaths::isPictureFolderPath(folder) &&
        (folder == mVirtualRoot || LuFunctions::isFolder(folder) == 1))
        mStaticCurrentDirPath = folder;
}

Base::result LuFileForm::OnDraw()
{
    // After a successful call either mNeedsListing is clear or a loader exists, so the redraws
    // requested for each icon do not list again.
    if (mNeedsListing && !mLoader && !getSwitchLock() && !moveToFolder(mStaticCurrentDirPath))
        return Base::E_FAILURE;
    return Base::E_SUCCESS;
}
