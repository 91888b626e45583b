#include "cli/PictureJob.h"

#include "pipeline/LuFilterId.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "imaging/Transforms.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/io/File.h"
#include "platform/media/Image.h"

namespace LuCli {

using namespace LuFunctions;
using namespace Osp::Base;
using namespace Osp::Graphics;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;

namespace {

constexpr Runtime::RequestId START_PICTURE = 2;
constexpr Runtime::RequestId WORKER_REQUEST = 1;

// The steps that rebuild the picture from the file; the immediate ones follow separately.
constexpr int kRebuildSteps = FILTER_ROTATE_CW | FILTER_ROTATE_CCW | FILTER_FLIP_H | FILTER_FLIP_V |
                              FILTER_NEGATIVE | FILTER_NONREVERSIBLE;
constexpr int kImmediateSteps = FILTER_GRADATION | FILTER_SATURATION;

const char* const kOutOfMemory = "out of memory";
const char* const kProcessingFailed = "processing failed";
const char* const kUnsupported = "unsupported picture";

struct ResultMessage
{
    result code;
    const char* text;
};
// Why a picture could not be decoded or written, by the layer's result.
constexpr ResultMessage kFileMessages[] = {
    {E_OUT_OF_MEMORY, kOutOfMemory},      {E_UNSUPPORTED_FORMAT, kUnsupported},
    {E_INVALID_DATA, "damaged picture"},  {E_FILE_NOT_FOUND, "not found"},
    {E_ILLEGAL_ACCESS, "not accessible"}, {E_FILE_ALREADY_EXIST, "the output file exists"},
};

std::string messageFor(result r, const char* otherwise)
{
    for (const ResultMessage& m : kFileMessages)
        if (m.code == r) return m.text;
    return otherwise;
}

// Runs on a task thread: the whole picture in the working format, upright.
result decodeFullSize(const String& path, BitmapPixelFormat format, Bitmap*& out)
{
    Osp::Media::Image image;
    result r = image.Construct();
    if (IsFailed(r)) return r;
    Bitmap* picture = image.DecodeN(path, format);
    if (picture && format == BITMAP_PIXEL_FORMAT_RGB565)
        picture = correctOrientation565(picture, path);
    if (!picture) {
        r = GetLastResult();
        return IsFailed(r) ? r : E_FAILURE;
    }
    out = picture;
    return E_SUCCESS;
}

// Runs on a task thread. PNG holds 8-bit channels, so an RGB565 picture is widened first by
// the layer's conversion (R8 = R5 << 3, G8 = G6 << 2, B8 = B5 << 3), which narrowing undoes.
result writePng(const Bitmap& picture, const String& path)
{
    const Bitmap* exact = &picture;
    Bitmap wide;
    if (picture.GetPixelColorFormat() == BITMAP_PIXEL_FORMAT_RGB565) {
        const Dimension size(picture.GetWidth(), picture.GetHeight());
        result r = wide.Construct(size, BITMAP_PIXEL_FORMAT_ARGB8888);
        if (!IsFailed(r)) r = wide.Merge(Point(0, 0), picture, Rectangle(Point(0, 0), size));
        if (IsFailed(r)) return r;
        exact = &wide;
    }
    Osp::Media::Image image;
    const result r = image.Construct();
    if (IsFailed(r)) return r;
    return image.EncodeToFile(*exact, Osp::Media::IMG_FORMAT_PNG, path, false);
}

// Takes an answer list apart: the result code or filter ids (an Integer) and the bitmap, if
// any, which the caller then owns; the list goes with its other elements.
Bitmap* takeApart(IList* list, int& number)
{
    Bitmap* bmp = nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        Object* element = list->GetAt(i);
        if (auto* integer = dynamic_cast<Integer*>(element)) number = integer->ToInt();
        if (auto* b = dynamic_cast<Bitmap*>(element); b && !bmp) {
            bmp = b;
            list->RemoveAt(i--, false);
        }
    }
    Runtime::DeleteListAndElements(list);
    return bmp;
}

} // namespace

PictureJob::PictureJob(const JobPlan& plan, Listener& listener) : mPlan(plan), mListener(listener)
{}

PictureJob::~PictureJob()
{
    // The worker finishes the request in hand (which may read mRebuilt) and the task its
    // function (which may read mResult) before the pictures go.
    mWorker.reset();
    mTask.reset();
}

result PictureJob::Construct()
{
    auto worker = std::make_unique<LuFilterProcessor>(*this);
    result r = worker->Construct();
    if (!IsFailed(r)) r = worker->Start();
    if (IsFailed(r)) return r;
    mWorker = std::move(worker);
    return E_SUCCESS;
}

void PictureJob::start(const std::string& picture, const String& output)
{
    mPicture = picture;
    mPicturePath = String(picture.c_str());
    mOutput = output;
    mStage = Stage::Starting;
    if (IsFailed(SendUserEvent(START_PICTURE, nullptr))) fail(kProcessingFailed);
}

void PictureJob::OnUserEventReceivedN(Runtime::RequestId id, IList* args)
{
    int number = 0;
    Bitmap* bmp = takeApart(args, number);
    if (id == START_PICTURE && mStage == Stage::Starting) return begin();
    if (id == BackgroundTask::TASK_DONE) return onTaskDone(result(number), bmp);
    if (id >= LuFilterProcessor::ANSWER_FAILED && id <= LuFilterProcessor::ANSWER_LOADED)
        return onWorkerAnswer(id, bmp);
    delete bmp;
}

void PictureJob::begin()
{
    if (mOutput.IsEmpty()) return fail("no free output file name");
    if (!Osp::Io::File::IsFileExist(mPicturePath)) return fail("not found");
    if (!mPlan.noLimits) {
        if (!supportedImgAt(mPicturePath)) return fail(kUnsupported);
        return rebuild(nullptr);
    }
    const String path = mPicturePath;
    const auto format = BitmapPixelFormat(mPlan.record.mPixelFormat);
    runTask([path, format](Bitmap*& out) { return decodeFullSize(path, format, out); },
            Stage::Decoding);
}

void PictureJob::rebuild(Bitmap* decoded)
{
    LuFilterSettings request;
    request.mFilterIds = mPlan.record.filterIDsToUse() & kRebuildSteps;
    if (!decoded) request.mFilterIds |= FILTER_LOAD;
    // A full-size picture that needs no step is already the rebuilt one.
    if (request.mFilterIds == 0) return adjust(decoded);
    request.mDstBmp = decoded;
    request.mLoadPath = mPicturePath;
    request.mPixelFormat = mPlan.record.mPixelFormat;
    request.mNonReversible = mPlan.record.mNonReversible;
    post(request, Stage::Rebuilding);
}

void PictureJob::adjust(Bitmap* rebuilt)
{
    mRebuilt.reset(rebuilt);
    Bitmap* display = getCopy(*mRebuilt);
    if (!display) return fail(kOutOfMemory);
    LuFilterSettings request;
    request.mFilterIds = kImmediateSteps;
    request.mSrcBmp = mRebuilt.get();
    request.mDstBmp = display;
    copyAdjustments(mPlan.record, request);
    post(request, Stage::Adjusting);
}

void PictureJob::save(Bitmap* adjusted)
{
    mRebuilt.reset();
    if (mPlan.png) {
        mResult.reset(adjusted);
        const Bitmap& picture = *mResult;
        const String path = mOutput;
        runTask([&picture, path](Bitmap*&) { return writePng(picture, path); }, Stage::Saving);
        return;
    }
    LuFilterSettings request;
    request.mFilterIds = FILTER_SAVE;
    request.mDstBmp = adjusted;
    request.mSavePath = mOutput;
    post(request, Stage::Saving);
}

void PictureJob::onWorkerAnswer(long answerId, Bitmap* bmp)
{
    std::unique_ptr<Bitmap> answered(bmp);
    const bool done =
        answerId == LuFilterProcessor::ANSWER_DONE || answerId == LuFilterProcessor::ANSWER_LOADED;
    if (answerId == LuFilterProcessor::ANSWER_LOAD_OUT_OF_MEMORY) return fail(kOutOfMemory);
    switch (mStage) {
    case Stage::Rebuilding:
        if (!done || !answered) return fail(kProcessingFailed);
        return adjust(answered.release());
    case Stage::Adjusting:
        if (!done || !answered) return fail(kProcessingFailed);
        return save(answered.release());
    case Stage::Saving:
        if (!done) return fail("could not be saved to " + mOutput.ToUtf8());
        return succeed();
    default:
        return;
    }
}

void PictureJob::onTaskDone(result r, Bitmap* bmp)
{
    std::unique_ptr<Bitmap> made(bmp);
    mTask.reset();
    if (mStage == Stage::Decoding) {
        if (IsFailed(r) || !made) return fail(messageFor(r, "cannot be read"));
        return rebuild(made.release());
    }
    if (mStage == Stage::Saving) {
        mResult.reset();
        if (IsFailed(r))
            return fail(messageFor(r, "could not be saved") + " (" + mOutput.ToUtf8() + ")");
        return succeed();
    }
}

bool PictureJob::post(const LuFilterSettings& request, Stage next)
{
    auto* list = new ArrayList();
    list->Construct(10);
    auto* copy = new LuFilterSettings(request);
    if (IsFailed(list->Add(copy))) {
        delete copy;
        delete request.mDstBmp;
        Runtime::DeleteListAndElements(list);
        fail(kOutOfMemory);
        return false;
    }
    mStage = next;
    // A refused request is deleted with its list, but a record never deletes its bitmaps.
    if (IsFailed(mWorker->SendUserEvent(WORKER_REQUEST, list))) {
        delete request.mDstBmp;
        fail(kProcessingFailed);
        return false;
    }
    return true;
}

void PictureJob::runTask(BackgroundTask::Work work, Stage next)
{
    auto task = std::make_unique<BackgroundTask>(std::move(work), *this);
    mStage = next;
    if (IsFailed(task->Construct()) || IsFailed(task->Start())) {
        mResult.reset();
        return fail(kProcessingFailed);
    }
    mTask = std::move(task);
}

void PictureJob::succeed()
{
    JobOutcome outcome;
    outcome.saved = true;
    outcome.written = mOutput.ToUtf8();
    finish(outcome);
}

void PictureJob::fail(const std::string& message)
{
    JobOutcome outcome;
    outcome.message = message;
    finish(outcome);
}

void PictureJob::finish(const JobOutcome& outcome)
{
    mRebuilt.reset();
    mResult.reset();
    mStage = Stage::Idle;
    mListener.jobFinished(*this, outcome);
}

} // namespace LuCli
