// The edit controller: the two pictures, the requests to the worker and what its answers do.
//
// A request is posted before anything changes: only a posted request takes its bitmap out of
// its field and makes the editor busy, so a refused one leaves the editor as it was. While
// busy, every entry point that would start a request, drop a picture or load another refuses,
// so the worker never holds a bitmap that the form deletes.
#include "forms/LuStdForm.h"

#include "app/ReceivedList.h"
#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "pipeline/LuFilterProcessor.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "widgets/LuMultiPopup.h"
#include "widgets/LuSlider.h"
#include "widgets/LuToggler.h"

#include <utility>

using namespace Osp;
using namespace LuFunctions;
using Base::IsFailed;
using Base::String;
using Base::Collection::IList;
using Graphics::Bitmap;
using Graphics::Dimension;
using Graphics::Rectangle;

namespace {

// The user event that carries a request to the worker (the worker does not look at it).
constexpr long REQUEST_EVENT = 1;

// Steps that change the working picture itself.
constexpr int ORG_CHANGING = FILTER_ROTATE_CW | FILTER_ROTATE_CCW | FILTER_FLIP_H | FILTER_FLIP_V |
                             FILTER_NEGATIVE | FILTER_NONREVERSIBLE;

const char* const UNKNOWN_ERROR = "Unknown processing error!";
const char* const SAVE_ERROR = "Could not save image!";

Dimension sizeOf(const Bitmap& bmp)
{
    return Dimension(bmp.GetWidth(), bmp.GetHeight());
}

// Takes the bitmap out of `bmp`, which the caller then owns.
Bitmap* take(Bitmap*& bmp)
{
    return std::exchange(bmp, nullptr);
}

} // namespace

bool LuStdForm::post(const LuFilterSettings& request)
{
    if (!mFilterProcessor) return false;
    auto* list = new Base::Collection::ArrayList();
    if (IsFailed(list->Construct(10))) {
        delete list;
        return false;
    }
    auto* copy = new LuFilterSettings(request);
    if (IsFailed(list->Add(copy))) {
        delete copy;
        delete list;
        return false;
    }
    // A refused post deletes the list and the record, never a record's bitmaps.
    return !IsFailed(mFilterProcessor->SendUserEvent(REQUEST_EVENT, list));
}

bool LuStdForm::process(const Bitmap* src, Bitmap* dst)
{
    LuFilterSettings request(mFilterSettings);
    request.mSrcBmp = src;
    request.mDstBmp = dst;
    return post(request);
}

bool LuStdForm::postWith(int ids, const Bitmap* src, Bitmap* dst)
{
    const int before = mFilterSettings.mFilterIds;
    mFilterSettings.mFilterIds = ids;
    if (process(src, dst)) return true;
    mFilterSettings.mFilterIds = before;
    return false;
}

bool LuStdForm::startRebuild(const LuStdSettings& s, bool resetView)
{
    // The immediate steps follow once the rebuilt picture is installed.
    LuFilterSettings request;
    request.mFilterIds = s.filterIDsToUse() & ~(FILTER_GRADATION | FILTER_SATURATION);
    request.mLoadPath = s.mPath;
    request.mPixelFormat = s.mPixelFormat;
    copyAdjustments(s, request);
    request.mNonReversible = s.mNonReversible;
    if (mBusy || !(request.mFilterIds & FILTER_LOAD) || !post(request)) return false;
    unload(false);
    mFilterSettings = request;
    // Until the rebuild has finished, the record it rebuilds is the edit to resume.
    storeEdit(s);
    if (resetView) {
        invalidateScreenRects();
        mRequestDim = Dimension(-1, -1);
    }
    // The controls show the values the rebuilt picture will have.
    mActiveFilterUI = -1;
    activateNextFilterUI(false);
    if (mAutToggler) mAutToggler->toggleTo(mFilterSettings.mAuto, false);
    if (mAwbToggler) mAwbToggler->toggleTo(mFilterSettings.mWhiteBalance, false);
    toggleProgress(true);
    updateControlsShowState();
    return true;
}

bool LuStdForm::setBmp(const String& path)
{
    // Checked first: a picture that cannot be opened leaves the current one on the screen.
    if (mBusy || !supportedImgAt(path)) return false;
    // A new picture starts a new edit: the stored one is replaced.
    LuStdSettings fresh;
    fresh.mPath = path;
    fresh.mPixelFormat = mGlobal.getUseHiCol() ? Graphics::BITMAP_PIXEL_FORMAT_ARGB8888
                                               : Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    return startRebuild(fresh, false);
}

void LuStdForm::openPicture(const String& path)
{
    if (setBmp(path)) return;
    if (!supportedImgAt(path))
        showNote("IDS_FILE_UNSUPPORTED_IMG");
    else if (!mBusy)
        showError(UNKNOWN_ERROR);
}

bool LuStdForm::setBmp(Bitmap* bmp, const Dimension& oldDim)
{
    resetTouchStuff();
    delete mBmpDisplay;
    mBmpDisplay = nullptr;
    delete mBmpOverlay;
    mBmpOverlay = nullptr;
    if (!bmp) {
        delete mBmpOrg;
        mBmpOrg = nullptr;
        invalidateScreenRects();
        return false;
    }
    // The zoom and pan survive an operation that keeps the picture's size.
    if (bmp->GetWidth() != oldDim.width || bmp->GetHeight() != oldDim.height)
        invalidateScreenRects();
    delete mBmpOrg;
    mBmpOrg = bmp;
    mBmpDisplay = getCopy(*bmp);
    if (!mBmpDisplay) {
        delete mBmpOrg;
        mBmpOrg = nullptr;
        invalidateScreenRects();
        return false;
    }
    const int o = oI();
    if (mViewRect[o] == invalidRect) mViewRect[o] = getHomeViewRect(sizeOf(*bmp));
    RequestRedraw(true);
    return true;
}

void LuStdForm::unload(bool forgetStored)
{
    // The worker may be reading mBmpOrg or holding the other picture.
    if (mBusy) return;
    mFilterSettings.reset();
    mNegative = false;
    mFlipRotate = LuStdSettings::RF_NONE;
    mIrreversibleLog.RemoveAll();
    if (forgetStored) storeEdit(LuStdSettings());
    mActiveFilterUI = -1;
    activateNextFilterUI(false);
    if (mAutToggler) mAutToggler->toggleTo(mFilterSettings.mAuto, false);
    if (mAwbToggler) mAwbToggler->toggleTo(mFilterSettings.mWhiteBalance, false);
    showNoPicture();
}

void LuStdForm::showNoPicture()
{
    // A frame being marked belongs to the picture that goes.
    if (mCropMode) toggleCrop();
    for (Bitmap** bmp :
         {&mBmpOrg, &mBmpDisplay, &mScreenCache[0], &mScreenCache[1], &mBmpOverlay}) {
        delete *bmp;
        *bmp = nullptr;
    }
    resetTouchStuff();
    setControlsShowState(false);
    if (mLabelNoImg) mLabelNoImg->SetShowState(true);
    mGlobal.setImgLoadState(false);
    RequestRedraw(true);
}

void LuStdForm::restoreDisplayFromOrg()
{
    delete mBmpDisplay;
    mBmpDisplay = mBmpOrg ? getCopy(*mBmpOrg) : nullptr;
    delete mBmpOverlay;
    mBmpOverlay = nullptr;
    if (!mBmpDisplay) {
        showNoPicture();
        return;
    }
    RequestRedraw(true);
}

bool LuStdForm::handOver(int ids, const Bitmap* src, Bitmap*& target)
{
    // The size is read before the post: from then on the worker may resize or delete it.
    const Dimension before = sizeOf(*target);
    if (!postWith(ids, src, target)) return false;
    mRequestDim = before;
    target = nullptr; // the worker's until the answer
    toggleProgress(true);
    return true;
}

bool LuStdForm::processImmediateFilters()
{
    if (mBusy || !mBmpOrg || !mBmpDisplay) return false;
    return handOver(FILTER_GRADATION | FILTER_SATURATION, mBmpOrg, mBmpDisplay);
}

void LuStdForm::adjustInstalled()
{
    // With every adjustment neutral the display copy setBmp made is already the adjusted
    // picture, bit for bit: the worker would only copy it again.
    if (adjustmentIDs(mFilterSettings) != 0) processImmediateFilters();
}

bool LuStdForm::processOrgChangingFilter(LuFilterId id)
{
    if (mBusy || !mBmpOrg) return false;
    // A non-reversible step runs on the file's orientation, as the rebuild runs it.
    mFilterSettings.mShownFlipRotate = mFlipRotate;
    mFilterSettings.mShownNegative = mNegative;
    if (!handOver(id, nullptr, mBmpOrg)) return false;
    delete mBmpDisplay;
    mBmpDisplay = nullptr;
    return true;
}

bool LuStdForm::processHighSpeedSaving()
{
    if (mBusy || !mBmpDisplay) return false;
    return handOver(FILTER_SAVE, nullptr, mBmpDisplay);
}

bool LuStdForm::toIDsAndBmp(IList* list, int& ids, Bitmap*& bmp, String& note) const
{
    ids = 0;
    bmp = nullptr;
    note.Clear();
    if (!list) return false;
    const ReceivedList owned(list);
    const auto* first =
        list->GetCount() > 0 ? dynamic_cast<const Base::Integer*>(list->GetAt(0)) : nullptr;
    if (!first) return false;
    ids = first->ToInt();
    if (list->GetCount() > 1) {
        bmp = dynamic_cast<Bitmap*>(list->GetAt(1));
        if (bmp) list->RemoveAt(1, false); // the caller's; the rest goes with the list
    }
    for (int i = 1; i < list->GetCount(); ++i)
        if (const auto* text = dynamic_cast<const String*>(list->GetAt(i))) note = *text;
    return true;
}

void LuStdForm::OnUserEventReceivedN(Base::Runtime::RequestId id, IList* list)
{
    switch (id) {
    case mIdPopupDone:
        ReceivedList(list).reset();
        answerPopup();
        return;
    case mIdOpenPendingQuestion:
        ReceivedList(list).reset();
        openPendingQuestion();
        return;
    case LuSlider::VALUE_EVENT_ID:
        // The value in the list is not used: the slider itself is read.
        ReceivedList(list).reset();
        syncToSlider();
        return;
    default:
        takeAnswer(id, list);
    }
}

void LuStdForm::takeAnswer(long answerId, IList* list)
{
    struct Answer
    {
        long id;
        void (LuStdForm::*handle)(int ids, Bitmap*& bmp);
    };
    static const Answer answers[] = {
        {LuFilterProcessor::ANSWER_FAILED, &LuStdForm::onAnswerFailed},
        {LuFilterProcessor::ANSWER_LOAD_OUT_OF_MEMORY, &LuStdForm::onAnswerOutOfMemory},
        {LuFilterProcessor::ANSWER_DONE, &LuStdForm::onAnswerDone},
        {LuFilterProcessor::ANSWER_LOADED, &LuStdForm::onAnswerLoaded},
    };
    const Answer* answer = nullptr;
    for (const Answer& a : answers)
        if (a.id == answerId) answer = &a;
    if (!answer) {
        if (list) ReceivedList(list).reset();
        return;
    }
    int ids = 0;
    Bitmap* bmp = nullptr;
    String note;
    toIDsAndBmp(list, ids, bmp, note);
    // A save that found its name taken meanwhile wrote the next free one: the note names it.
    if (answerId == LuFilterProcessor::ANSWER_DONE && (ids & FILTER_SAVE) && !note.IsEmpty())
        mFilterSettings.mSavePath = note;
    (this->*answer->handle)(ids, bmp);
    // A picture read from damaged data shows what could be read, and says what was wrong.
    if (answerId == LuFilterProcessor::ANSWER_LOADED && !note.IsEmpty() && mBmpOrg && mPopup)
        mPopup->showMessage(getResStr("IDS_INFO"), getResStr("IDS_STD_DAMAGEDIMG") + " " + note, 0);
    delete bmp; // what the answer did not keep
    // The stored edit is always the last finished state, never a half-done request; a failed
    // load or rebuild keeps the whole record it was rebuilding, so it can still be resumed.
    const bool rebuildFailed = (ids & FILTER_LOAD) && answerId != LuFilterProcessor::ANSWER_LOADED;
    storeEdit(rebuildFailed ? LuStdSettings(mStaticStdSettings) : getStdSettings());
}

void LuStdForm::onAnswerFailed(int ids, Bitmap*& bmp)
{
    toggleProgress(false);
    showError((ids & FILTER_SAVE) ? String(SAVE_ERROR) : String(UNKNOWN_ERROR));
    // A bitmap comes back only as it was handed over: a save's picture is shown again, a
    // refused picture-changing step's picture is the working picture again; the immediate
    // filters' source is still here; a load leaves nothing to show.
    if ((ids & FILTER_SAVE) && bmp) {
        delete mBmpDisplay;
        mBmpDisplay = take(bmp);
        RequestRedraw(true);
    } else if ((ids & ORG_CHANGING) && !(ids & FILTER_LOAD) && bmp) {
        if (setBmp(take(bmp), mRequestDim))
            adjustInstalled();
        else
            showNoPicture();
    } else if (mBmpOrg) {
        restoreDisplayFromOrg();
    } else {
        showNoPicture();
    }
}

void LuStdForm::onAnswerOutOfMemory(int, Bitmap*&)
{
    toggleProgress(false);
    showError(getResStr("IDS_STD_NOMEMFORLOAD"));
    showNoPicture();
}

void LuStdForm::onAnswerLoaded(int ids, Bitmap*& bmp)
{
    toggleProgress(false);
    if (!installReturned(ids, bmp, false)) return;
    mGlobal.setImgLoadState(true);
    if (mLabelNoImg) mLabelNoImg->SetShowState(false);
    adjustInstalled();
}

void LuStdForm::onAnswerDone(int ids, Bitmap*& bmp)
{
    toggleProgress(false);
    if (ids & FILTER_SAVE) {
        if (!bmp) return onAnswerFailed(ids, bmp);
        const String saved = mFilterSettings.mSavePath;
        if (mPopup) mPopup->showMessage(getResStr("IDS_STD_IMGSAVEDTO"), saved, 0);
        mLastSaveDir = getAbsDirPath(saved);
        mFilterSettings.mSavePath.Clear();
        delete mBmpDisplay;
        mBmpDisplay = take(bmp);
        RequestRedraw(true);
        return;
    }
    if (ids & ORG_CHANGING) {
        if (installReturned(ids, bmp, true)) adjustInstalled();
        return;
    }
    // The immediate filters: a success without the picture is a failure.
    if (!bmp) return onAnswerFailed(ids, bmp);
    delete mBmpOverlay;
    mBmpOverlay = nullptr;
    delete mBmpDisplay;
    mBmpDisplay = take(bmp);
    RequestRedraw(true);
}

bool LuStdForm::installReturned(int ids, Bitmap*& bmp, bool convert)
{
    if (!bmp) {
        // A step whose picture was lost for want of memory answers without one.
        showError((ids & FILTER_NONREVERSIBLE) ? getResStr("IDS_STD_NOMEMFORLOAD")
                                               : String(UNKNOWN_ERROR));
        showNoPicture();
        return false;
    }
    mFilterSettings.mFilterIds = ids;
    updateFilterLog(convert, convert ? mRequestDim : Dimension(-1, -1));
    if (!setBmp(take(bmp), mRequestDim)) {
        // The display copy is the only thing setBmp allocates.
        showError(getResStr("IDS_STD_NOMEMFORLOAD"));
        showNoPicture();
        return false;
    }
    return true;
}

void LuStdForm::answerPopup()
{
    if (!mPopup) return;
    mPopup->hideOnNextDraw();
    RequestRedraw(true);
    if (mPopup->getMode() == LuMultiPopup::SCALE) {
        // The dialog's choice is checked and confirmed like any scale.
        if (mBmpDisplay)
            scale(Dimension(mBmpDisplay->GetWidth(), mBmpDisplay->GetHeight()),
                  mPopup->getScaleResult());
        return;
    }
    if (mPopup->getMode() != LuMultiPopup::OK_CANCEL) return;

    // What each question does with its two answers; null: nothing.
    struct PopupAnswer
    {
        signed char action;
        void (LuStdForm::*onOk)();
        void (LuStdForm::*onCancel)();
    };
    static const PopupAnswer answers[] = {
        {0, &LuStdForm::confirmScale, nullptr},
        {1, &LuStdForm::confirmMarkedCrop, nullptr},
        {2, &LuStdForm::confirmCrop, nullptr},
        {3, &LuStdForm::resumeAsked, &LuStdForm::forgetStoredEdit},
        {4, &LuStdForm::loadPending, &LuStdForm::resumeUnlessLoaded},
        {5, &LuStdForm::confirmUnload, nullptr},
    };
    const bool ok = mPopup->getOkCancelResult();
    const signed char action = mPopupAction;
    mPopupAction = -1;
    for (const PopupAnswer& a : answers) {
        if (a.action != action) continue;
        if (auto run = ok ? a.onOk : a.onCancel) (this->*run)();
        break;
    }
    if (action == 4) mPendingImgPath.Clear();
    mPopupRect = LuFunctions::invalidRect;
}

void LuStdForm::askOkCancel(signed char action, const Rectangle& rect, const char* titleKey,
                            const String& text, const char* okKey, const char* cancelKey)
{
    if (!mPopup) return;
    // The question and what its answer does are fixed together.
    mPopupAction = action;
    mPopupRect = rect;
    mPopup->showOkCancel(getResStr(titleKey), text, getResStr(okKey), getResStr(cancelKey));
}

void LuStdForm::confirmScale()
{
    startOperation(FILTER_NONREVERSIBLE,
                   Rectangle(mPopupRect.width, mPopupRect.height, NR_SCALE, NR_SCALE),
                   "Could not start scaling!");
}

void LuStdForm::confirmMarkedCrop()
{
    toggleCrop();
    confirmCrop();
}

void LuStdForm::confirmCrop()
{
    if (mPopupRect == LuFunctions::invalidRect) {
        showError("Rectangle to crop is invalid!");
        return;
    }
    startOperation(FILTER_NONREVERSIBLE, mPopupRect, "Could not start cropping!");
}

void LuStdForm::resumeAsked()
{
    resume(true);
}

void LuStdForm::forgetStoredEdit()
{
    storeEdit(LuStdSettings());
}

void LuStdForm::loadPending()
{
    openPicture(mPendingImgPath);
}

void LuStdForm::resumeUnlessLoaded()
{
    // With a picture on the screen the new path is simply dropped.
    if (!mBmpOrg && !mBusy) resume(false);
}

void LuStdForm::confirmUnload()
{
    unload(true);
}

void LuStdForm::showError(const String& text)
{
    if (mPopup) mPopup->showMessage(getResStr("IDS_ERROR"), text, 0);
}

void LuStdForm::showNote(const String& textKey)
{
    if (mPopup) mPopup->showMessage(getResStr("IDS_INFO"), getResStr(textKey), 3);
}

Base::result LuStdForm::OnTerminating()
{
    // The worker goes first: it may be reading mBmpOrg. Its queued requests and undelivered
    // answers are deleted with their bitmaps.
    delete mFilterProcessor;
    mFilterProcessor = nullptr;
    delete mOverlayTimer;
    mOverlayTimer = nullptr;
    for (Bitmap** bmp :
         {&mBmpDisplay, &mBmpOrg, &mScreenCache[0], &mScreenCache[1], &mBmpOverlay}) {
        delete *bmp;
        *bmp = nullptr;
    }
    delete mPopup;
    mPopup = nullptr;
    delete mOptionMenu;
    mOptionMenu = nullptr;
    if (mWaitAnimFrames) mWaitAnimFrames->RemoveAll(true);
    delete mWaitAnimFrames;
    mWaitAnimFrames = nullptr;
    delete mAutToggler;
    mAutToggler = nullptr;
    delete mAwbToggler;
    mAwbToggler = nullptr;
    return Base::E_SUCCESS;
}
