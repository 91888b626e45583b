// Runs the pictures of one command line: a number of PictureJobs in parallel (each with its
// own worker), each taking the next picture when it is done, and reports every picture.
//
// Threads: main thread only. Reports: the path written on standard output, or
// "verbelo-cli: PICTURE: message" on standard error, one line per picture (a saved picture
// read from damaged data adds "verbelo-cli: PICTURE: warning: ..." before it), with a progress
// line on a terminal. When the last picture is done the runner calls `allDone`, from an event
// handler.
#pragma once

#include "cli/OutputNames.h"
#include "cli/PictureJob.h"
#include "cli/ProgressLine.h"

#include <functional>
#include <memory>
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

    // Ends the run early: no picture begins any more, the ones in hand end at their next step
    // unreported, and a save under way finishes and is reported; then `allDone` is called.
    void stop();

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
    };

    void dispatch();
    void startNextOn(Slot& slot);
    // After stop(), calls `allDone` once no job has a picture in hand; true when it did.
    bool endIfStopped();

    const JobPlan& mPlan;
    OutputNames mNames;
    std::vector<std::string> mPictures; // absolute
    int mJobCount;
    std::function<void()> mAllDone;
    ProgressLine mProgress;
    MemoryBudget mBudget; // outlives the jobs
    std::vector<Slot> mSlots;
    std::vector<bool> mBegun; // by picture
    std::string mLastStarted; // for the progress line
    int mDone = 0;
    int mSaved = 0;
    bool mStopping = false;
};

} // namespace LuCli
