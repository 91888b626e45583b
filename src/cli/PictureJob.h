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

#include "pipeline/LuFilterProcessor.h"
#include "pipeline/LuStdSettings.h"

#include "platform/base/String.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/graphics/Bitmap.h"

#include <memory>
#include <string>

namespace LuCli {

// What every picture of a run gets.
struct JobPlan
{
    LuFunctions::LuStdSettings record; // mPath is not used; mPixelFormat is the working format
    bool png = false;
    bool noLimits = false;
};

struct JobOutcome
{
    bool saved = false;
    std::string written; // the file written, when saved
    std::string message; // why not, otherwise
};

class PictureJob : public Osp::Base::Runtime::UserEventReceiver
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void jobFinished(PictureJob& job, const JobOutcome& outcome) = 0;
    };

    PictureJob(const JobPlan& plan, Listener& listener);
    ~PictureJob() override;

    // Makes and starts the job's worker.
    Osp::Base::result Construct();

    // Begins the picture (an absolute real path) with its output path; the job must be idle.
    void start(const std::string& picture, const Osp::Base::String& output);
    bool isIdle() const { return mStage == Stage::Idle; }

    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* args) override;

private:
    enum class Stage
    {
        Idle,
        Starting,
        Decoding,
        Rebuilding,
        Adjusting,
        Saving,
    };

    void begin();
    void rebuild(Osp::Graphics::Bitmap* decoded);
    void adjust(Osp::Graphics::Bitmap* rebuilt);
    void save(Osp::Graphics::Bitmap* adjusted);
    void onWorkerAnswer(long answerId, Osp::Graphics::Bitmap* bmp);
    void onTaskDone(Osp::Base::result r, Osp::Graphics::Bitmap* bmp);
    bool post(const LuFunctions::LuFilterSettings& request, Stage next);
    void runTask(BackgroundTask::Work work, Stage next);
    void succeed();
    void fail(const std::string& message);
    void finish(const JobOutcome& outcome);

    const JobPlan& mPlan;
    Listener& mListener;
    std::unique_ptr<LuFunctions::LuFilterProcessor> mWorker;
    std::unique_ptr<BackgroundTask> mTask;
    std::unique_ptr<Osp::Graphics::Bitmap> mRebuilt; // the source of the immediate filters
    std::unique_ptr<Osp::Graphics::Bitmap> mResult;  // being written as PNG
    Stage mStage = Stage::Idle;
    std::string mPicture;
    Osp::Base::String mPicturePath;
    Osp::Base::String mOutput;
};

} // namespace LuCli
