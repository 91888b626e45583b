#include "cli/BatchRunner.h"

#include <algorithm>
#include <cstdio>

namespace LuCli {

BatchRunner::BatchRunner(const JobPlan& plan, OutputNames names, std::vector<std::string> pictures,
                         int jobs, bool showProgress, std::function<void()> allDone)
    : mPlan(plan), mNames(std::move(names)), mPictures(std::move(pictures)), mJobCount(jobs),
      mAllDone(std::move(allDone)), mProgress(showProgress, int(mPictures.size())),
      mBegun(mPictures.size(), false)
{}

BatchRunner::~BatchRunner() = default;

bool BatchRunner::start()
{
    const std::size_t wanted =
        std::min<std::size_t>(std::size_t(std::max(mJobCount, 1)), mPictures.size());
    for (std::size_t i = 0; i < wanted; ++i) {
        auto job = std::make_unique<PictureJob>(mPlan, *this);
        if (Osp::Base::IsFailed(job->Construct())) break;
        Slot slot;
        slot.job = std::move(job);
        mSlots.push_back(std::move(slot));
    }
    if (mSlots.empty()) return false;
    dispatch();
    return true;
}

void BatchRunner::dispatch()
{
    for (Slot& slot : mSlots)
        if (slot.job->isIdle()) startNextOn(slot);
}

void BatchRunner::startNextOn(Slot& slot)
{
    for (std::size_t i = 0; i < mPictures.size(); ++i) {
        if (mBegun[i]) continue;
        std::string key = mNames.keyFor(mPictures[i]);
        // A picture competing for the same name waits until the other one's file exists.
        if (mBusyKeys.count(key)) continue;
        mBegun[i] = true;
        mBusyKeys.insert(key);
        slot.picture = i;
        slot.key = std::move(key);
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
    mBusyKeys.erase(slot->key);
    ++mDone;
    mProgress.clear();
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
    mProgress.show(mDone, mLastStarted);
    dispatch();
}

} // namespace LuCli
