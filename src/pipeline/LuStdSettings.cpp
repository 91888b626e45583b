/*
 * Keeps the description of an edited picture and translates it for the worker: which step bits it
 * needs, how a further mirror or turn changes its orientation, and whether its values may be used
 * at all. The adjustment fields are copied to and from the request record, and one shared rule
 * decides for both records whether they ask for work.
 */
#include "pipeline/LuStdSettings.h"

#include "pipeline/LuFilterId.h"

#include "imaging/Bitmaps.h"

namespace LuFunctions {

using Osp::Base::String;

LuStdSettings::LuStdSettings()
{
    reset();
}

void LuStdSettings::reset()
{
    mPath.Clear();
    mPixelFormat = 2;
    mWhiteBalance = false;
    mAuto = false;
    mBrightness = 100;
    mGamma = 50;
    mContrast = 100;
    mSaturation = 100;
    mNegative = false;
    mFlipRotate = RF_NONE;
    mNonReversible.RemoveAll();
}

// Collects the bits of every rule that holds. A path, brightness 120, a left-right mirror and a
// clockwise turn give 256 + 64 + 4 + 1 = 325. FILTER_SAVE has no rule and is not set here.
int LuStdSettings::filterIDsToUse() const
{
    struct Rule
    {
        bool on;
        int ids;
    };
    const Rule rules[] = {
        {!mPath.IsEmpty(), FILTER_LOAD},
        {true, adjustmentIDs(*this)},
        {mNegative, FILTER_NEGATIVE},
        {(mFlipRotate & RF_FLIP_H) != 0, FILTER_FLIP_H},
        {(mFlipRotate & RF_FLIP_V) != 0, FILTER_FLIP_V},
        {(mFlipRotate & RF_ROTATE_CW) != 0, FILTER_ROTATE_CW},
        {(mFlipRotate & RF_ROTATE_CCW) != 0, FILTER_ROTATE_CCW},
        {!mNonReversible.IsEmpty(), FILTER_NONREVERSIBLE},
    };
    int ids = 0;
    for (const Rule& r : rules)
        if (r.on) ids |= r.ids;
    return ids;
}

// A state means mirrors first, then at most one turn; the table brings each further step back to
// that form. State 5 (mirrored left-right, turned clockwise) mirrored left-right again becomes 8,
// a plain counter-clockwise turn. Four clockwise turns from 0 pass through 4, 3 and 8 back to 0.
LuStdSettings::LuRotateFlip composeFlipRotate(LuStdSettings::LuRotateFlip state,
                                              LuStdSettings::LuRotateFlip step)
{
    // Rows: the eight states; columns: mirror left-right, mirror top-bottom, turn clockwise,
    // turn counter-clockwise.
    struct Row
    {
        std::uint8_t state;
        std::uint8_t next[4];
    };
    static constexpr Row table[] = {
        {0, {1, 2, 4, 8}}, {1, {0, 3, 5, 9}}, {2, {3, 0, 9, 5}}, {3, {2, 1, 8, 4}},
        {4, {9, 5, 3, 0}}, {5, {8, 4, 2, 1}}, {8, {5, 9, 0, 3}}, {9, {4, 8, 1, 2}},
    };
    int column = -1;
    switch (step) {
    case LuStdSettings::RF_FLIP_H:
        column = 0;
        break;
    case LuStdSettings::RF_FLIP_V:
        column = 1;
        break;
    case LuStdSettings::RF_ROTATE_CW:
        column = 2;
        break;
    case LuStdSettings::RF_ROTATE_CCW:
        column = 3;
        break;
    default:
        // No step, or several bits at once, changes nothing.
        return state;
    }
    for (const Row& row : table)
        if (row.state == state) return static_cast<LuStdSettings::LuRotateFlip>(row.next[column]);
    return state;
}

namespace {

// Copies the adjustment fields between the two records, which name them alike.
template <class From, class To> void copyAdjustmentFields(const From& from, To& to)
{
    to.mWhiteBalance = from.mWhiteBalance;
    to.mAuto = from.mAuto;
    to.mBrightness = from.mBrightness;
    to.mGamma = from.mGamma;
    to.mContrast = from.mContrast;
    to.mSaturation = from.mSaturation;
}

template <class Record> int adjustmentIDsOf(const Record& r)
{
    int ids = 0;
    // The neutral values must match those set by both reset methods, or a fresh record would ask
    // for work.
    if (r.mWhiteBalance || r.mAuto || r.mBrightness != 100 || r.mGamma != 50 || r.mContrast != 100)
        ids |= FILTER_GRADATION;
    if (r.mSaturation != 100) ids |= FILTER_SATURATION;
    return ids;
}

} // namespace

int adjustmentIDs(const LuStdSettings& s)
{
    return adjustmentIDsOf(s);
}

int adjustmentIDs(const LuFilterSettings& s)
{
    return adjustmentIDsOf(s);
}

void copyAdjustments(const LuStdSettings& from, LuFilterSettings& to)
{
    copyAdjustmentFields(from, to);
}

void copyAdjustments(const LuFilterSettings& from, LuStdSettings& to)
{
    copyAdjustmentFields(from, to);
}

// Other bit patterns are refused even where they could be drawn: a top-bottom mirror with a
// clockwise turn would be 6, but composeFlipRotate writes that picture as 9.
bool isFlipRotateState(int state)
{
    static constexpr int states[] = {0, 1, 2, 3, 4, 5, 8, 9};
    for (int s : states)
        if (s == state) return true;
    return false;
}

bool isRecordableOp(const Osp::Graphics::Rectangle& r)
{
    // The width field names the operation; the editor never makes a side below 8 or a scale
    // beyond 4000, and the worker refuses them.
    const auto side = [](int n) { return n >= minBmpDimLength && n <= maxBmpDimLength; };
    // A crop. Whether it fits cannot be told here, where the picture's size is not known; the
    // worker checks that at the entry's turn.
    if (r.width >= 0)
        return r.x >= 0 && r.y >= 0 && r.width >= minBmpDimLength && r.height >= minBmpDimLength;
    if (r.width == NR_SCALE) return side(r.x) && side(r.y) && r.height == -1;
    // NR_EDGES counts as the lowest code, so a width below it is refused.
    if (r.width >= NR_EDGES) return r.x == 0 && r.y == 0 && r.height == r.width;
    return false;
}

// One bad level, format, orientation or list entry refuses the whole record.
bool isWithinRange(const LuStdSettings& s)
{
    for (int level : {s.mBrightness, s.mGamma, s.mContrast, s.mSaturation})
        if (level < LEVEL_MIN || level > LEVEL_MAX) return false;
    if ((s.mPixelFormat != 1 && s.mPixelFormat != 2) || !isFlipRotateState(s.mFlipRotate))
        return false;
    for (int i = 0; i < s.mNonReversible.GetCount(); ++i) {
        Osp::Graphics::Rectangle op;
        // Reads by index, which leaves the queue whole, unlike Dequeue.
        s.mNonReversible.GetAt(i, op);
        if (!isRecordableOp(op)) return false;
    }
    return true;
}

} // namespace LuFunctions
