// One picture at a time, edited as the editor edits it: a rebuild request (load, the
// non-reversible list, negative, flips, turn), an immediate-filter request (gradation and
// saturation from the rebuilt picture into a copy of it) and a save request of the result,
// each through the job's own filter worker. With --no-limits the picture is decoded here at
// full size and the rebuild runs on it without loading; with --png the result is written as
// PNG here instead of by a save request. File work of the job's own runs on a BackgroundTask.
//
// Threads: everything here runs on the main thread; the worker and the tasks answer to it by
// posted events. The listener hears of each picture's end from an event handler, never from
// inside start().
//
// Ownership: the job holds the picture between requests; a bitmap handed to the worker is
// held by no field until the answer brings it back.
#pragma once

#include "cli/BackgroundTask.h"
#include "cli/MemoryBudget.h"

#include "pipeline/LuFilterProcessor.h"
#include "pipeline/LuStdSettings.h"

#include "platform/base/String.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace LuCli {

// What every picture of a run gets.
struct JobPlan
{
    LuFunctions::LuStdSettings record; // mPath is not used; mPixelFormat is the working format
    bool png = false;
    bool noLimits = false;
    bool exactOutput = false;               // --output: that name or none, never the next free one
    std::uint64_t memoryBytes = UINT64_MAX; // the run's budget for all pictures at once
    bool strict = false;          // a picture read from damaged data fails instead of being saved
    bool stripMetadata = false;   // a JPEG leaves out the picture's metadata instead of keeping it
    Osp::Graphics::Dimension fit; // decoded into this box (0 x 0: at the working or full size)
};

struct JobOutcome
{
    bool saved = false;
    std::string written;  // the file written, when saved
    std::string message;  // why not, otherwise
    std::string warning;  // the damage the saved picture was read through, if any
    bool stopped = false; // ended by stop() before its save, which says nothing of the picture
};

class PictureJob : public Osp::Base::Runtime::UserEventReceiver, public MemoryBudget::Waiter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void jobFinished(PictureJob& job, const JobOutcome& outcome) = 0;
    };

    // The budget must outlive the job.
    PictureJob(const JobPlan& plan, MemoryBudget& budget, Listener& listener);
    ~PictureJob() override;

    // Makes and starts the job's worker.
    Osp::Base::result Construct();

    // Begins the picture (an absolute real path) with its output path; the job must be idle.
    void start(const std::string& picture, const Osp::Base::String& output);
    bool isIdle() const { return mStage == Stage::Idle; }

    // For a run that is ending: nothing new begins, so the picture in hand ends as stopped at
    // its next step (a list between two of its operations), unless its save is under way,
    // which finishes and is reported as usual.
    void stop();

    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* args) override;
    void memoryFreed() override;

private:
    enum class Stage
    {
        Idle,
        Starting,
        WaitingForMemory, // in the budget's line, nothing decoded yet
        Decoding,
        Rebuilding,
        Adjusting,
        Saving,
    };

    void begin();
    // Decodes once the picture's bytes are reserved; waits in the budget's line until then.
    void reserveAndDecode();
    void decode();
    void rebuild(Osp::Graphics::Bitmap* decoded);
    void adjust(Osp::Graphics::Bitmap* rebuilt);
    void save(Osp::Graphics::Bitmap* adjusted);
    void onWorkerAnswer(long answerId, Osp::Graphics::Bitmap* bmp, const std::string& note);
    // False, with the picture failed, when it was read from damaged data under --strict.
    bool acceptDamage();
    std::string savingFailure(const std::string& why) const;
    void onTaskDone(Osp::Base::result r, Osp::Graphics::Bitmap* bmp);
    bool post(const LuFunctions::LuFilterSettings& request, Stage next);
    void runTask(BackgroundTask::Work work, Stage next);
    void succeed();
    void fail(const std::string& message);
    void finish(const JobOutcome& outcome);

    const JobPlan& mPlan;
    MemoryBudget& mBudget;
    Listener& mListener;
    std::uint64_t mNeed = 0;     // the picture's bytes, for the budget
    std::uint64_t mReserved = 0; // of those, held now
    std::unique_ptr<LuFunctions::LuFilterProcessor> mWorker;
    std::unique_ptr<BackgroundTask> mTask;
    std::unique_ptr<Osp::Graphics::Bitmap> mResult; // being written as PNG
    Stage mStage = Stage::Idle;
    bool mStopping = false;
    std::string mPicture;
    std::string mWarning; // the decoder's warning for the picture in hand
    Osp::Base::String mPicturePath;
    Osp::Base::String mOutput;
};

} // namespace LuCli
