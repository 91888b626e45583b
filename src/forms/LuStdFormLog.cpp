// The edit as a record that can be replayed on the file: every finished picture-changing
// request is logged in the file's own orientation, Undo drops the newest non-reversible entry
// and rebuilds, and a stored edit is resumed by the same rebuild.
#include "forms/LuStdForm.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "platform/io/File.h"

using namespace Osp;
using namespace LuFunctions;
using Base::String;
using Graphics::Dimension;
using Graphics::Rectangle;

namespace {

// The terms a logged crop is made of, with the picture's size W × H before the operation.
enum class Term
{
    X,        // x
    Y,        // y
    MIRROR_X, // W - x - w
    MIRROR_Y, // H - y - h
};

// Undoes an orientation on a crop rectangle: the position is taken from two terms, and the
// quarter turns exchange width and height.
struct CropInFile
{
    std::uint8_t orientation;
    Term x;
    Term y;
    bool swapSides;
};

constexpr CropInFile CROPS_IN_FILE[] = {
    {0, Term::X, Term::Y, false},        {1, Term::MIRROR_X, Term::Y, false},
    {2, Term::X, Term::MIRROR_Y, false}, {3, Term::MIRROR_X, Term::MIRROR_Y, false},
    {4, Term::Y, Term::MIRROR_X, true},  {5, Term::MIRROR_Y, Term::MIRROR_X, true},
    {8, Term::MIRROR_Y, Term::X, true},  {9, Term::Y, Term::X, true},
};

bool isTurned(std::uint8_t orientation)
{
    return (orientation & (LuStdSettings::RF_ROTATE_CW | LuStdSettings::RF_ROTATE_CCW)) != 0;
}

int valueOf(Term t, const Rectangle& r, const Dimension& d)
{
    switch (t) {
    case Term::X:
        return r.x;
    case Term::Y:
        return r.y;
    case Term::MIRROR_X:
        return d.width - r.x - r.width;
    case Term::MIRROR_Y:
        return d.height - r.y - r.height;
    }
    return 0;
}

// An operation entry made on the picture as shown (orientation `r`, size `d` before the
// operation) in the file's orientation, where the worker replays it before the flips and turns.
Rectangle toFileOrientation(const Rectangle& e, std::uint8_t r, const Dimension& d)
{
    if (e.width == NR_SCALE) {
        // The new width and height are exchanged by a quarter turn.
        return isTurned(r) ? Rectangle(e.y, e.x, e.width, e.height) : e;
    }
    if (e.width < 0) return e; // blur, sharpening and edges have no geometry
    for (const CropInFile& c : CROPS_IN_FILE) {
        if (c.orientation != r) continue;
        const int w = c.swapSides ? e.height : e.width;
        const int h = c.swapSides ? e.width : e.height;
        return Rectangle(valueOf(c.x, e, d), valueOf(c.y, e, d), w, h);
    }
    return e;
}

} // namespace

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
    // The immediate steps follow once the rebuilt picture is installed.
    const int ids = s.filterIDsToUse() & ~(FILTER_GRADATION | FILTER_SATURATION);
    LuFilterSettings request;
    request.mFilterIds = ids;
    request.mLoadPath = s.mPath;
    request.mPixelFormat = s.mPixelFormat;
    copyAdjustments(s, request);
    request.mNonReversible = s.mNonReversible;
    // The stored edit stays as it is until the rebuild has finished.
    if ((ids & FILTER_LOAD) && startRebuild(request, false, resetView)) return true;
    mStaticShowOverlayControls = false;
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
        mStaticStdSettings.reset();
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
