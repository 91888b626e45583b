/*
 * Runs one request at a time on the worker's event loop: the settings are copied out of the
 * request list, the picture moves into a Job on the stack, and the step table is walked from top
 * to bottom until a step reports something other than Next. Gradation and saturation read a
 * separate source bitmap and write the job's picture; the other steps work on the job's picture
 * alone. The steps share mSettings and mNote, which hold one request's data, so the answer must be
 * posted before they are reset. Unless the worker is stopping, every request gets one answer, and
 * its picture is then either in that answer or deleted.
 */
#include "pipeline/LuFilterProcessor.h"

#include "pipeline/FileOrientation.h"
#include "pipeline/LuFilterId.h"
#include "pipeline/LuStdSettings.h"

#include "imaging/BitmapFrame.h"
#include "imaging/Bitmaps.h"
#include "imaging/Convolution.h"
#include "imaging/Files.h"
#include "imaging/Tone.h"
#include "imaging/Transforms.h"

#include "platform/base/ArrayList.h"
#include "platform/base/FaultPoints.h"
#include "platform/base/Integer.h"
#include "platform/media/DecodeWarning.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace LuFunctions {

using namespace Osp::Base;
using namespace Osp::Graphics;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;
using Osp::Base::Collection::QueueT;
using Osp::Base::Runtime::RequestId;

namespace {

// Posted by the destructor behind every queued request; only this id ends the loop.
constexpr RequestId STOP_REQUEST = -132006160;

// Both ends are allowed. Gradation and saturation test their values here before any table or pixel
// routine gets them.
bool inRange(int value)
{
    return value >= LEVEL_MIN && value <= LEVEL_MAX;
}

std::string entryText(const char* what, const Rectangle& e)
{
    return std::string(what) + " " + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
           std::to_string(e.width) + "," + std::to_string(e.height);
}

// "crop 700,0,200,100 lies outside 801 x 601": the entry as given, the picture as shown.
String refusal(const char* what, const Rectangle& e, const char* reason, const Dimension& size)
{
    const std::string text = entryText(what, e) + " " + reason + " " + std::to_string(size.width) +
                             " x " + std::to_string(size.height);
    return String(text.c_str());
}

} // namespace

// What the steps of one request hand to each other. Its destructor frees the tables but not the
// picture, so each path through the handler must delete bmp or put it in the answer.
struct LuFilterProcessor::Job
{
    // Null when the request brought no picture or a step has lost it; a step must test it before
    // use.
    Bitmap* bmp = nullptr;
    bool loaded = false; // bmp is the worker's own, read from the file
    // Left by gradation for saturation in the same request; null when the tone fields have their
    // neutral values.
    std::unique_ptr<unsigned char[]> luts;
};

// A step runs when the request has at least one of its bits. Gradation must stand before
// saturation, which reads the tables it leaves in the job. The two turn bits share one entry, so
// that rotate runs once and sees both.
const LuFilterProcessor::StepEntry LuFilterProcessor::steps[] = {
    {FILTER_LOAD, &LuFilterProcessor::load},
    {FILTER_NONREVERSIBLE, &LuFilterProcessor::replayNonReversible},
    {FILTER_NEGATIVE, &LuFilterProcessor::negative},
    {FILTER_FLIP_H, &LuFilterProcessor::flipHorizontally},
    {FILTER_FLIP_V, &LuFilterProcessor::flipVertically},
    {FILTER_ROTATE_CW | FILTER_ROTATE_CCW, &LuFilterProcessor::rotate},
    {FILTER_GRADATION, &LuFilterProcessor::gradation},
    {FILTER_SATURATION, &LuFilterProcessor::saturation},
    {FILTER_SAVE, &LuFilterProcessor::save},
};

LuFilterProcessor::LuFilterProcessor(Runtime::UserEventReceiver& answerReceiver)
    : mAnswerRelay(answerReceiver)
{}

LuFilterProcessor::~LuFilterProcessor()
{
    // Queued requests are dropped, not run; the stop request comes after all of them, so the
    // loop ends only once each has given back its bitmap.
    mStopping = true;
    // Joins only when the stop request was accepted: nothing else here calls Stop, so without it
    // the wait could last for ever.
    if (SendUserEvent(STOP_REQUEST, nullptr) == E_SUCCESS) Join();
}

result LuFilterProcessor::Construct()
{
    return Thread::Construct(Runtime::THREAD_TYPE_EVENT_DRIVEN, 65536,
                             Runtime::THREAD_PRIORITY_LOW);
}

bool LuFilterProcessor::setupWith(IList* args)
{
    mSettings.reset();
    if (!args) return false;
    // The cast gives null for a null element and for an object of another type, so both are
    // refused like a list of the wrong length.
    auto* request =
        args->GetCount() == 1 ? dynamic_cast<LuFilterSettings*>(args->GetAt(0)) : nullptr;
    if (request) mSettings = *request;
    // The record must be copied before this line, which deletes it. Its bitmap survives, because
    // the record's destructor leaves bitmaps alone, and mSettings.mDstBmp is then the pointer to
    // it.
    Runtime::DeleteListAndElements(args);
    return request != nullptr;
}

void LuFilterProcessor::OnUserEventReceivedN(RequestId requestId, IList* args)
{
    if (requestId == STOP_REQUEST) {
        Runtime::DeleteListAndElements(args);
        Stop();
        return;
    }
    if (mStopping) {
        // The record does not delete its bitmap, so a dropped request has to do it here. No answer
        // is posted for it.
        if (setupWith(args)) delete mSettings.mDstBmp;
        mSettings.reset();
        return;
    }

    Job job;
    // Remains the answer when the list cannot be taken and when the request has no step bits.
    long answer = ANSWER_FAILED;
    mNote.Clear();
    if (setupWith(args) && mSettings.mFilterIds != 0) {
        Osp::Base::ReachFaultPoint(Osp::Base::FaultPoint::RequestTaken);
        job.bmp = mSettings.mDstBmp;
        // The job alone now holds the picture, so the delete near the end cannot hit one that a
        // step has used or the answer carries.
        mSettings.mDstBmp = nullptr;
        Outcome outcome = Outcome::Next;
        // With mFilterIds 272 (256 + 16) load runs, then negative; the other entries are skipped
        // and the answer is ANSWER_LOADED.
        for (const StepEntry& step : steps) {
            if ((mSettings.mFilterIds & step.ids) == 0) continue;
            outcome = (this->*step.run)(job);
            if (outcome != Outcome::Next) break;
        }
        if (outcome == Outcome::Next)
            answer = (mSettings.mFilterIds & FILTER_LOAD) ? ANSWER_LOADED : ANSWER_DONE;
        else if (outcome == Outcome::OutOfMemory)
            answer = ANSWER_LOAD_OUT_OF_MEMORY;
    }
    // A failed rebuild's picture was never handed over: it is not given out.
    if (answer == ANSWER_FAILED && job.loaded) {
        delete job.bmp;
        job.bmp = nullptr;
    }
    // Still set only when the request had no step bits and the block above was passed over;
    // otherwise it is null and the delete does nothing.
    delete mSettings.mDstBmp;
    mSettings.mDstBmp = nullptr;
    // Must come before the reset, since it reads mFilterIds and mNote. A list that could not be
    // taken is answered with mFilterIds 0.
    sendFinished(answer, job.bmp);
    mSettings.reset();
}

LuFilterProcessor::Outcome LuFilterProcessor::load(Job& job)
{
    // A load makes its own picture, so a request that also brings one fails. The brought picture
    // stays in the job with loaded false and therefore goes back with the answer.
    if (mSettings.mSrcBmp || job.bmp) return Outcome::Fail;
    job.bmp =
        getBmpFrom(mSettings.mLoadPath, static_cast<BitmapPixelFormat>(mSettings.mPixelFormat));
    if (job.bmp && mSettings.mPixelFormat == BITMAP_PIXEL_FORMAT_RGB565)
        job.bmp = correctOrientation565(job.bmp, mSettings.mLoadPath);
    // Set only now, because the orientation call's result has replaced the first picture.
    job.loaded = job.bmp != nullptr;
    if (job.bmp) {
        mNote = Osp::Media::GetLastDecodeWarning();
        return Outcome::Next;
    }
    const result why = GetLastResult();
    mNote = ResultText(why);
    // Only exhausted memory has an outcome of its own, so that the receiver can tell it apart;
    // other load errors end as ANSWER_FAILED with their text in the note.
    return why == E_OUT_OF_MEMORY ? Outcome::OutOfMemory : Outcome::Fail;
}

// Checks the whole list, brings the picture to the file's orientation, runs the entries and
// restores the orientation. Up to the check a failure leaves the picture untouched in the job;
// after it, every failing path must leave job.bmp null, or a half-changed picture would go out
// with the answer.
LuFilterProcessor::Outcome LuFilterProcessor::replayNonReversible(Job& job)
{
    if (!job.bmp) return Outcome::Fail;
    // Steps on a loaded picture come as shown; like the rebuild from the file, they run on the
    // file's orientation without the negative, which are undone first and done again after.
    const bool asShown = (mSettings.mFilterIds & FILTER_LOAD) == 0;
    // A picture just read from the file already has the file's orientation, so the shown state in
    // the record is ignored and nothing is undone.
    const auto state =
        static_cast<LuStdSettings::LuRotateFlip>(asShown ? mSettings.mShownFlipRotate : 0);
    const bool negated = asShown && mSettings.mShownNegative;
    if (!isFlipRotateState(state)) return Outcome::Fail;
    QueueT<Rectangle> entries;
    // Every entry is checked before the picture is touched, so a refusal gives it back as it was.
    if (!checkedEntries(*job.bmp, state, entries, mNote)) return Outcome::Fail;
    if (!reorient(job, state, negated, true)) return dropPicture(job);
    Rectangle entry;
    while (entries.Dequeue(entry) == E_SUCCESS) {
        // A long list must not hold up an owner that is ending.
        if (mStopping || mListsCancelled) return dropPicture(job);
        switch (entry.width) {
        case NR_EDGES:
            if (!convolveSeparated(*job.bmp, *job.bmp, SK_SOBEL_THREE)) return dropPicture(job);
            break;
        case NR_SHARPEN:
            if (!unsharpMaskingInPlace(*job.bmp)) return dropPicture(job);
            break;
        case NR_BLUR:
            if (!convolveSeparated(*job.bmp, *job.bmp, SK_GAUSSIAN_SEVEN)) return dropPicture(job);
            break;
        default:
            // Scales and crops both come here and are told apart by the width field. On failure
            // the call has already deleted the picture and set job.bmp to null, so dropPicture is
            // not needed.
            if (!processDimChangingFilter(FILTER_NONREVERSIBLE, job.bmp, entry))
                return Outcome::Fail;
            break;
        }
    }
    mSettings.mNonReversible.RemoveAll();
    return reorient(job, state, negated, false) ? Outcome::Next : dropPicture(job);
}

// Follows only the size, never the pixels. A picture of 600 x 800 shown with a quarter turn is 800
// x 600 in the file; a scale given as 300 x 400 is queued as 400 x 300, and the next entry is
// checked against that size. shownSize serves in both directions, because exchanging the sides
// twice restores them.
bool LuFilterProcessor::checkedEntries(const Bitmap& bmp, LuStdSettings::LuRotateFlip state,
                                       QueueT<Rectangle>& entries, String& why) const
{
    // The two pixel formats have separate limits on width times height, which apply on top of the
    // limits on each side.
    const std::int64_t pixelLimit = bmp.GetPixelColorFormat() == BITMAP_PIXEL_FORMAT_RGB565
                                        ? maxBmpPixCount
                                        : maxBmpPixCountHighColour;
    const auto side = [](int length) {
        return length >= minBmpDimLength && length <= maxBmpDimLength;
    };
    // The picture's size in the file's orientation, followed through the entries.
    Dimension size = shownSize(Dimension(bmp.GetWidth(), bmp.GetHeight()), state);
    // A copy, because Dequeue removes what it reads and the record must stay unchanged here.
    QueueT<Rectangle> given = mSettings.mNonReversible;
    Rectangle e;
    while (given.Dequeue(e) == E_SUCCESS) {
        const Rectangle asGiven = e;
        const Dimension shown = shownSize(size, state);
        e = toFileOrientation(e, state, shown);
        switch (e.width) {
        case NR_EDGES:
        case NR_SHARPEN:
        case NR_BLUR:
            // These operations carry no geometry: x and y must be 0 and the height must repeat the
            // code in the width.
            if (e.x != 0 || e.y != 0 || e.height != e.width) {
                why = String((entryText("operation", asGiven) + " is not known").c_str());
                return false;
            }
            break;
        case NR_SCALE:
            if (e.height != NR_SCALE || !side(e.x) || !side(e.y) ||
                std::int64_t(e.x) * e.y > pixelLimit) {
                why = String((entryText("scale", asGiven) + " is beyond the size limits").c_str());
                return false;
            }
            // Later entries are measured against the size this one leaves: after a scale to 400 x
            // 300, a crop at x 350 with width 100 is refused even if the picture was 800 wide
            // before.
            size = Dimension(e.x, e.y);
            break;
        default:
            // A width that is no known code lands here, so an unknown negative code fails the
            // width test. The sums are taken in 64 bits, since x 2147483647 plus width 8 would
            // overflow an int. On a picture 800 wide, x 700 with width 100 just fits and x 701
            // does not.
            if (e.x < 0 || e.y < 0 || e.width < minBmpDimLength || e.height < minBmpDimLength ||
                std::int64_t(e.x) + e.width > size.width ||
                std::int64_t(e.y) + e.height > size.height) {
                why = refusal("crop", asGiven, "lies outside", shown);
                return false;
            }
            size = Dimension(e.width, e.height);
            break;
        }
        entries.Enqueue(e);
    }
    return true;
}

// A state means mirrors first, then the turn, so undoing it takes the opposite turn first and the
// mirrors after. For state 9 (mirrored left-right, turned counter-clockwise) the way to the file
// is a clockwise turn, then the mirror. After false the picture may be half changed or gone, and
// the caller must drop it.
bool LuFilterProcessor::reorient(Job& job, LuStdSettings::LuRotateFlip state, bool negated,
                                 bool toFile)
{
    const bool cw = (state & LuStdSettings::RF_ROTATE_CW) != 0;
    const bool ccw = (state & LuStdSettings::RF_ROTATE_CCW) != 0;
    // Puts a new bitmap in job.bmp, or null when it fails. The && chains below rely on that order:
    // the mirrors dereference job.bmp and must not run after a failed turn.
    const auto turn = [&](bool counterClockwise) {
        return processDimChangingFilter(counterClockwise ? FILTER_ROTATE_CCW : FILTER_ROTATE_CW,
                                        job.bmp, invalidRect);
    };
    // Each of these operations is its own inverse, so the same code undoes and redoes them.
    const auto mirrorsAndNegative = [&] {
        return (!(state & LuStdSettings::RF_FLIP_H) || flipH(*job.bmp, *job.bmp)) &&
               (!(state & LuStdSettings::RF_FLIP_V) || flipV(*job.bmp, *job.bmp)) &&
               (!negated || toNegativeBmp(*job.bmp, *job.bmp));
    };
    // The mirrors and the negative commute; the turn comes last on the way to the screen.
    if (toFile) return (!(cw || ccw) || turn(cw)) && mirrorsAndNegative();
    return mirrorsAndNegative() && (!(cw || ccw) || turn(ccw));
}

LuFilterProcessor::Outcome LuFilterProcessor::dropPicture(Job& job)
{
    // Also right after a failed turn, when bmp is already null and the delete does nothing.
    delete job.bmp;
    job.bmp = nullptr;
    return Outcome::Fail;
}

// The negative, the flips and a single turn refuse a source bitmap, while gradation and saturation
// cannot finish without one. One request therefore cannot combine the two kinds.
bool LuFilterProcessor::losslessPreconditions(const Job& job) const
{
    return !mSettings.mSrcBmp && job.bmp;
}

LuFilterProcessor::Outcome LuFilterProcessor::negative(Job& job)
{
    return losslessPreconditions(job) && toNegativeBmp(*job.bmp, *job.bmp) ? Outcome::Next
                                                                           : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::flipHorizontally(Job& job)
{
    return losslessPreconditions(job) && flipH(*job.bmp, *job.bmp) ? Outcome::Next : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::flipVertically(Job& job)
{
    return losslessPreconditions(job) && flipV(*job.bmp, *job.bmp) ? Outcome::Next : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::rotate(Job& job)
{
    const int turn = mSettings.mFilterIds & (FILTER_ROTATE_CW | FILTER_ROTATE_CCW);
    if (turn == (FILTER_ROTATE_CW | FILTER_ROTATE_CCW)) return Outcome::Next; // the two cancel
    if (!losslessPreconditions(job)) return Outcome::Fail;
    // The rectangle is not read for a turn. A failed turn leaves job.bmp null, so the failure
    // answer carries no picture.
    return processDimChangingFilter(turn, job.bmp, invalidRect) ? Outcome::Next : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::gradation(Job& job)
{
    const LuFilterSettings& s = mSettings;
    // Looks at the values, not at the request's bits: with all tone fields neutral no tables are
    // made, and the pass below becomes a plain copy.
    if (adjustmentIDs(s) & FILTER_GRADATION) {
        if (!s.mSrcBmp || !inRange(s.mBrightness) || !inRange(s.mGamma) || !inRange(s.mContrast))
            return Outcome::Fail;
        // Job takes over the returned array and frees it with delete[]. The tables are made from
        // the source bitmap, not from the target.
        job.luts.reset(getGradationLUTs256(s.mWhiteBalance, s.mAuto, s.mBrightness, s.mGamma,
                                           s.mContrast, s.mSrcBmp));
    }
    if (s.mFilterIds & FILTER_SATURATION) return Outcome::Next; // folded into the saturation pass
    if (!s.mSrcBmp || !job.bmp) return Outcome::Fail;
    const unsigned char* luts = job.luts.get();
    // Without tables the target becomes a copy of the source (nothing to do when they are one).
    auto pass = [luts](const Dimension& size, const auto* src, auto* dst, auto applyLUTs) {
        // The copy treats the pixels as one block without gaps between rows: 800 x 600 in RGB565
        // is 960000 bytes, in ARGB8888 1920000.
        if (luts)
            applyLUTs(size, src, dst, luts);
        else if (static_cast<const void*>(src) != dst)
            std::memcpy(dst, src,
                        std::size_t(size.width) * std::size_t(size.height) * sizeof(*src));
        return true;
    };
    // The cast only satisfies the parameter type; the callbacks take the source pixels as const.
    // There is one callback for 16-bit and one for 32-bit pixels.
    const bool ok = runOnBitmapPair(
        const_cast<Bitmap&>(*s.mSrcBmp), *job.bmp,
        [&](const Dimension& d, const std::uint16_t* src, std::uint16_t* dst) {
            return pass(d, src, dst, applyLUTsRGB565);
        },
        [&](const Dimension& d, const std::uint32_t* src, std::uint32_t* dst) {
            return pass(d, src, dst, applyLUTsARGB8888);
        });
    return ok ? Outcome::Next : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::saturation(Job& job)
{
    const LuFilterSettings& s = mSettings;
    if (!s.mSrcBmp || !job.bmp || !inRange(s.mSaturation)) return Outcome::Fail;
    // Null unless gradation ran earlier in this request and made tables; both adjustments are then
    // done in one pass over the pixels.
    const unsigned char* luts = job.luts.get();
    const int sat = s.mSaturation;
    const bool ok = runOnBitmapPair(
        const_cast<Bitmap&>(*s.mSrcBmp), *job.bmp,
        [&](const Dimension& d, const std::uint16_t* src, std::uint16_t* dst) {
            // Zero has a routine of its own; every other value in range goes to the general one.
            sat == 0 ? toGreyScaleRGB565(d, src, dst, luts)
                     : saturateRGB565(d, src, dst, sat, luts);
            return true;
        },
        [&](const Dimension& d, const std::uint32_t* src, std::uint32_t* dst) {
            sat == 0 ? toGreyScaleARGB8888(d, src, dst, luts)
                     : saturateARGB8888(d, src, dst, sat, luts);
            return true;
        });
    return ok ? Outcome::Next : Outcome::Fail;
}

LuFilterProcessor::Outcome LuFilterProcessor::save(Job& job)
{
    if (mSettings.mSavePath.IsEmpty() || mSettings.mSrcBmp || !job.bmp) return Outcome::Fail;
    // The picture keeps the metadata of the file it was loaded from; a request without a load
    // path saves none.
    if (saveBmpToNewJpg(*job.bmp, mSettings.mSavePath, mSettings.mLoadPath)) {
        // Read after the call, and replaces a decode warning that load may have left: an answer
        // has room for one note.
        mNote = mSettings.mSavePath;
        return Outcome::Next;
    }
    mNote = ResultText(GetLastResult());
    return Outcome::Fail;
}

bool LuFilterProcessor::processDimChangingFilter(int filterId, Bitmap*& bmp, const Rectangle& rect)
{
    Bitmap* result = nullptr;
    bool ok = false;
    if (filterId == FILTER_ROTATE_CW || filterId == FILTER_ROTATE_CCW) {
        result = rotateBmp90deg(*bmp, filterId == FILTER_ROTATE_CCW);
        ok = result != nullptr;
    } else if (filterId == FILTER_NONREVERSIBLE && rect.width == NR_SCALE) {
        // Scaling works in place: the result is the picture itself.
        ok = bmp->Scale(Dimension(rect.x, rect.y)) == E_SUCCESS;
        // Must leave before the delete below, since bmp is still the picture to keep and result is
        // null.
        if (ok) return true;
    } else if (filterId == FILTER_NONREVERSIBLE) {
        // Without an exception, exhausted memory becomes a null result and takes the ordinary
        // failure path.
        result = new (std::nothrow) Bitmap();
        ok = result && result->Construct(*bmp, rect) == E_SUCCESS;
    }
    // Reached by turns, crops and every failure. A filterId that matches no branch also ends here
    // and costs the picture.
    delete bmp;
    bmp = ok ? result : nullptr;
    if (!ok) delete result;
    return ok;
}

// The list holds the Integer, then the bitmap, then the note, with absent ones left out. Without a
// bitmap the note moves up to second place, so a receiver must go by type and not by position.
void LuFilterProcessor::sendFinished(long answerId, Bitmap* bmp) const
{
    auto* list = new ArrayList();
    list->Construct(10);
    list->Add(new Integer(mSettings.mFilterIds));
    if (bmp) list->Add(bmp);
    if (!mNote.IsEmpty()) list->Add(new String(mNote));
    mAnswerRelay.SendUserEvent(answerId, list);
}

} // namespace LuFunctions
