// The edit as a record that can be replayed on the file: every finished picture-changing
// request is logged in the file's own orientation, Undo drops the newest non-reversible entry
// and rebuilds, and a stored edit is resumed by the same rebuild.
#include "forms/LuStdForm.h"

#include "pipeline/FileOrientation.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "platform/io/File.h"

using namespace Osp;
using namespace LuFunctions;
using Base::String;
using Graphics::Dimension;
using Graphics::Rectangle;

void LuStdForm::updateFilterLog(bool convert, const Dimension& oldDim)
{
    const int ids = mFilterSettings.mFilterIds;
    if (ids & FILTER_NEGATIVE) mNegative = !mNegative;
    // In the order the worker applies them, so a rebuild from orientation 0 composes the
    // stored state back exactly.
    static const struct
    {
        int id;
        LuStdSettings::LuRotateFlip op;
    } steps[] = {
        {FILTER_FLIP_H, LuStdSettings::RF_FLIP_H},
        {FILTER_FLIP_V, LuStdSettings::RF_FLIP_V},
        {FILTER_ROTATE_CW, LuStdSettings::RF_ROTATE_CW},
        {FILTER_ROTATE_CCW, LuStdSettings::RF_ROTATE_CCW},
    };
    for (const auto& step : steps)
        if (ids & step.id) addFlipRotateApplied(step.op);
    if (!(ids & FILTER_NONREVERSIBLE)) return;
    // A load or rebuild brings entries that are in file orientation already.
    Rectangle entry;
    while (!Base::IsFailed(mFilterSettings.mNonReversible.Dequeue(entry)))
        mIrreversibleLog.Enqueue(convert ? toFileOrientation(entry, mFlipRotate, oldDim) : entry);
}

void LuStdForm::addFlipRotateApplied(LuStdSettings::LuRotateFlip op)
{
    mFlipRotate = composeFlipRotate(mFlipRotate, op);
}

LuStdSettings LuStdForm::getStdSettings() const
{
    LuStdSettings s;
    s.mPath = mFilterSettings.mLoadPath;
    s.mPixelFormat = mFilterSettings.mPixelFormat;
    copyAdjustments(mFilterSettings, s);
    s.mNegative = mNegative;
    s.mFlipRotate = mFlipRotate;
    s.mNonReversible = mIrreversibleLog;
    return s;
}

bool LuStdForm::process(const LuStdSettings& s, bool resetView)
{
    if (startRebuild(s, resetView)) return true;
    // Nothing to show: the controls hide, but the user's setting for them stays.
    updateControlsShowState();
    return false;
}

void LuStdForm::undo()
{
    LuStdSettings s = getStdSettings();
    if (s.mNonReversible.IsEmpty()) {
        showNote("IDS_STD_NOUNDONEED");
        return;
    }
    Base::Collection::QueueT<Rectangle> kept;
    Rectangle entry;
    for (int left = s.mNonReversible.GetCount(); left > 1; --left) {
        s.mNonReversible.Dequeue(entry);
        kept.Enqueue(entry);
    }
    s.mNonReversible.Dequeue(entry);
    s.mNonReversible = kept;
    // A crop or a scale changed the size, so the view starts afresh; the filters keep it.
    const bool dimsChanged =
        entry.width != NR_BLUR && entry.width != NR_SHARPEN && entry.width != NR_EDGES;
    process(s, dimsChanged);
}

void LuStdForm::resume(bool resetViewFirst)
{
    const LuStdSettings stored = mStaticStdSettings;
    if (!fileExistsCheckAndMsgTrigger(stored.mPath)) {
        storeEdit(LuStdSettings());
        return;
    }
    // The file may have been replaced by one the editor cannot open.
    if (!supportedImgAt(stored.mPath)) {
        showNote("IDS_FILE_UNSUPPORTED_IMG");
        storeEdit(LuStdSettings());
        return;
    }
    if (resetViewFirst) invalidateScreenRects();
    process(stored, true);
}

bool LuStdForm::fileExistsCheckAndMsgTrigger(const String& path)
{
    if (!path.IsEmpty() && Io::File::IsFileExist(path)) return true;
    String text = "\"";
    text += getLastWithDotsIfNeeded(path, 16);
    text += "\" ";
    text += getResStr("IDS_STD_NOTFOUNDEND");
    showError(text);
    return false;
}
