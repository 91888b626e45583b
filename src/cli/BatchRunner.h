// Runs the pictures of one command line: a number of PictureJobs in parallel (each with its
// own worker), each taking the next picture when it is done, and reports every picture.
//
// Threads: main thread only. Reports: the path written on standard output, or
// "verbelo-cli: PICTURE: message" on standard error, one line per picture, with a progress
// line on a terminal. When the last picture is done the runner calls `allDone`, from an event
// handler.
#pragma once

#include "cli/OutputNames.h"
#include "cli/PictureJob.h"
#include "cli/ProgressLine.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace LuCli {

class BatchRunner : public PictureJob::Listener
{
public:
    BatchRunner(const JobPlan& plan, OutputNames names, std::vector<std::string> pictures, int jobs,
                bool showProgress, std::function<void()> allDone);
    ~BatchRunner() override;

    // Makes the jobs and begins; false when not even one worker could be started.
    bool start();

    // Pictures saved, pictures finished either way, and all of them.
    int savedCount() const { return mSaved; }
    int doneCount() const { return mDone; }
    int total() const { return int(mPictures.size()); }

    void jobFinished(PictureJob& job, const JobOutcome& outcome) override;

private:
    struct Slot
    {
        std::unique_ptr<PictureJob> job;
        std::size_t picture = 0; // the picture in hand
        std::string key;         // its output key, while running
    };

    void dispatch();
    void startNextOn(Slot& slot);

    const JobPlan& mPlan;
    OutputNames mNames;
    std::vector<std::string> mPictures; // absolute
    int mJobCount;
    std::function<void()> mAllDone;
    ProgressLine mProgress;
    std::vector<Slot> mSlots;
    std::vector<bool> mBegun; // by picture
    std::set<std::string> mBusyKeys;
    std::string mLastStarted; // for the progress line
    int mDone = 0;
    int mSaved = 0;
};

} // namespace LuCli
