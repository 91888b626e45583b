/*
 * Keeps a fixed set of jobs fed from one list of pictures. startNextOn marks a picture in mBegun
 * and starts it on an idle job; the job answers through jobFinished, which prints the outcome and
 * calls dispatch to fill idle jobs again. The run ends through mAllDone, either when mDone reaches
 * the total or, after stop, when no job is busy. start fills mSlots before the first dispatch,
 * because a job may answer while the slots are being walked.
 */
#include "cli/BatchRunner.h"

#include "platform/graphics/KeptPixels.h"

#include <algorithm>
#include <cstdio>

namespace LuCli {

BatchRunner::BatchRunner(const JobPlan& plan, OutputNames names, std::vector<std::string> pictures,
                         int jobs, bool showProgress, std::function<void()> allDone)
    : mPlan(plan), mNames(std::move(names)), mPictures(std::move(pictures)), mJobCount(jobs),
      mAllDone(std::move(allDone)), mProgress(showProgress, int(mPictures.size())),
      mBudget(plan.memoryBytes, Osp::Graphics::SetKeptPixelRoom), mBegun(mPictures.size(), false)
{}

BatchRunner::~BatchRunner() = default;

bool BatchRunner::start()
{
    // No more workers than pictures: 8 jobs for 3 pictures make 3, and a job count of 0 is taken
    // as 1.
    const std::size_t wanted =
        std::min<std::size_t>(std::size_t(std::max(mJobCount, 1)), mPictures.size());
    for (std::size_t i = 0; i < wanted; ++i) {
        auto job = std::make_unique<PictureJob>(mPlan, mBudget, *this);
        // A worker that cannot be made ends the loop, and the run goes on with those already
        // there.
        if (Osp::Base::IsFailed(job->Construct())) break;
        Slot slot;
        slot.job = std::move(job);
        mSlots.push_back(std::move(slot));
    }
    if (mSlots.empty()) return false;
    dispatch();
    return true;
}

void BatchRunner::stop()
{
    if (mStopping || mDone == total()) return;
    mStopping = true;
    mProgress.clear();
    for (Slot& slot : mSlots) slot.job->stop();
    endIfStopped();
}

bool BatchRunner::endIfStopped()
{
    if (!mStopping) return false;
    if (std::any_of(mSlots.begin(), mSlots.end(), [](const Slot& s) { return !s.job->isIdle(); }))
        return false;
    if (mAllDone) mAllDone();
    return true;
}

void BatchRunner::dispatch()
{
    if (mStopping) return;
    for (Slot& slot : mSlots)
        if (slot.job->isIdle()) startNextOn(slot);
}

void BatchRunner::startNextOn(Slot& slot)
{
    for (std::size_t i = 0; i < mPictures.size(); ++i) {
        if (mBegun[i]) continue;
        mBegun[i] = true;
        // Set before the job starts, since a start that fails at once calls jobFinished from
        // inside this call, and that reads the slot's picture.
        slot.picture = i;
        mLastStarted = mPictures[i];
        mProgress.show(mDone, mLastStarted);
        slot.job->start(mPictures[i], mNames.choose(mPictures[i]));
        return;
    }
}

void BatchRunner::jobFinished(PictureJob& job, const JobOutcome& outcome)
{
    auto slot = std::find_if(mSlots.begin(), mSlots.end(),
                             [&job](const Slot& s) { return s.job.get() == &job; });
    if (slot == mSlots.end()) return;
    if (outcome.stopped) {
        endIfStopped();
        return;
    }
    // Stopped pictures have returned above, so mDone counts the saved and the failed ones only.
    ++mDone;
    mProgress.clear();
    if (!outcome.warning.empty())
        std::fprintf(stderr, "verbelo-cli: %s: warning: %s\n", mPictures[slot->picture].c_str(),
                     outcome.warning.c_str());
    if (outcome.saved) {
        ++mSaved;
        std::fprintf(stdout, "%s\n", outcome.written.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "verbelo-cli: %s: %s\n", mPictures[slot->picture].c_str(),
                     outcome.message.c_str());
    }
    if (mDone == total()) {
        if (mAllDone) mAllDone();
        return;
    }
    if (endIfStopped()) return;
    mProgress.show(mDone, mLastStarted);
    dispatch();
}

} // namespace LuCli
