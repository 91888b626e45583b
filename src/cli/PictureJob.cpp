#include "cli/PictureJob.h"

#include "cli/PictureNeed.h"

#include "pipeline/LuFilterId.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "imaging/Transforms.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/io/File.h"
#include "platform/media/DecodeWarning.h"
#include "platform/media/Image.h"

namespace LuCli {

using namespace LuFunctions;
using namespace Osp::Base;
using namespace Osp::Graphics;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;

namespace {

constexpr Runtime::RequestId START_PICTURE = 2;
constexpr Runtime::RequestId MEMORY_FREED = 3;
constexpr Runtime::RequestId WORKER_REQUEST = 1;

// The steps that rebuild the picture from the file; the immediate ones follow separately.
constexpr int kRebuildSteps = FILTER_ROTATE_CW | FILTER_ROTATE_CCW | FILTER_FLIP_H | FILTER_FLIP_V |
                              FILTER_NEGATIVE | FILTER_NONREVERSIBLE;
constexpr int kImmediateSteps = FILTER_GRADATION | FILTER_SATURATION;

const char* const kOutOfMemory = "out of memory";
const char* const kProcessingFailed = "processing failed";
const char* const kStopped = "stopped";
const char* const kBeyondLimits = "beyond the editor's limits (see --no-limits)";

// Why a picture could not be read: what it is, or why its bytes could not be had.
std::string readFailure(result r)
{
    const bool unreadable = r == E_ILLEGAL_ACCESS || r == E_IO || r == E_NOT_A_FOLDER;
    return unreadable ? std::string("cannot be read: ") + ResultText(r) : ResultText(r);
}

// Why the editor would not open a picture that exists: not a JPEG, a size it cannot read
// (the same damage a full-size decode meets), or one beyond its limits.
std::string notOpenedBecause(const String& path)
{
    Osp::Media::Image image;
    const Osp::Media::ImageFormat format = image.GetImageFormat(path);
    if (IsFailed(GetLastResult())) return readFailure(GetLastResult());
    if (format != Osp::Media::IMG_FORMAT_JPG) return ResultText(E_UNSUPPORTED_FORMAT);
    const Dimension size = dimFromMetaDataOrientationAware(path);
    if (size.width <= 0 || size.height <= 0) return ResultText(E_INVALID_DATA);
    return kBeyondLimits;
}

// Runs on a task thread: the picture in the working format, upright, whole or fitted into
// `box` (when it is not 0 x 0) by the decoder's scaled decode, and the decoder's warning when it
// read damaged data.
result decodePicture(const String& path, BitmapPixelFormat format, const Dimension& box,
                     Bitmap*& out, std::string& warning)
{
    Osp::Media::Image image;
    result r = image.Construct();
    if (IsFailed(r)) return r;
    // An RGB565 picture comes out as the file holds it and is turned afterwards: a box for the
    // upright picture is turned with it.
    Dimension fit = box;
    if (format == BITMAP_PIXEL_FORMAT_RGB565 && orientationFromMetaData(path) >= 5)
        std::swap(fit.width, fit.height);
    Bitmap* picture = fit.width > 0 ? image.DecodeN(path, format, fit.width, fit.height)
                                    : image.DecodeN(path, format);
    if (picture) warning = Osp::Media::GetLastDecodeWarning().ToUtf8();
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
// Unless `exactName`, a name taken meanwhile moves `path` on to the next free one.
result writePng(const Bitmap& picture, String& path, bool exactName)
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
    if (exactName) return image.EncodeToFile(*exact, Osp::Media::IMG_FORMAT_PNG, path, false);
    return image.EncodeToNewFile(*exact, Osp::Media::IMG_FORMAT_PNG, path, toNextOutputFilename);
}

// Runs on a task thread: a JPEG under exactly that name, with the metadata of `metadataFrom`.
result writeExactJpeg(const Bitmap& picture, const String& path, const String& metadataFrom)
{
    if (saveBmpToJpg(picture, path, false, metadataFrom)) return E_SUCCESS;
    const result r = GetLastResult();
    return IsFailed(r) ? r : E_FILE_ALREADY_EXIST;
}

// Takes an answer list apart: the result code or filter ids (an Integer), the worker's note
// (a String), if any, and the bitmap, if any, which the caller then owns; the list goes with
// its other elements.
Bitmap* takeApart(IList* list, int& number, std::string& note)
{
    Bitmap* bmp = nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        Object* element = list->GetAt(i);
        if (auto* integer = dynamic_cast<Integer*>(element)) number = integer->ToInt();
        if (auto* text = dynamic_cast<String*>(element)) note = text->ToUtf8();
        if (auto* b = dynamic_cast<Bitmap*>(element); b && !bmp) {
            bmp = b;
            list->RemoveAt(i--, false);
        }
    }
    Runtime::DeleteListAndElements(list);
    return bmp;
}

} // namespace

PictureJob::PictureJob(const JobPlan& plan, MemoryBudget& budget, Listener& listener)
    : mPlan(plan), mBudget(budget), mListener(listener)
{}

PictureJob::~PictureJob()
{
    // The worker finishes the request in hand and the task its function (which may read
    // mResult) before the pictures go.
    mWorker.reset();
    mTask.reset();
    mBudget.withdraw(*this);
    mBudget.release(mReserved);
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
    std::string note;
    Bitmap* bmp = takeApart(args, number, note);
    if (id == START_PICTURE && mStage == Stage::Starting) return begin();
    if (id == MEMORY_FREED && mStage == Stage::WaitingForMemory) return reserveAndDecode();
    if (id == BackgroundTask::TASK_DONE) return onTaskDone(result(number), bmp);
    if (id >= LuFilterProcessor::ANSWER_FAILED && id <= LuFilterProcessor::ANSWER_LOADED)
        return onWorkerAnswer(id, bmp, note);
    delete bmp;
}

void PictureJob::begin()
{
    if (mOutput.IsEmpty()) return fail("no free output file name");
    if (!Osp::Io::File::IsFileExist(mPicturePath)) return fail("not found");
    mWarning.clear();
    if (!mPlan.noLimits && mPlan.fit.width <= 0 && !supportedImgAt(mPicturePath))
        return fail(notOpenedBecause(mPicturePath));
    mNeed = bytesForEdit(decodedSizeOf(mPicturePath, mPlan), mPlan);
    // Waiting would never end for a picture that alone needs more than all of the budget.
    if (mNeed > mBudget.total()) return fail(kOutOfMemory);
    reserveAndDecode();
}

void PictureJob::memoryFreed()
{
    // The budget is in the middle of a reservation or release: answer from an event.
    if (IsFailed(SendUserEvent(MEMORY_FREED, nullptr))) {
        mBudget.withdraw(*this);
        fail(kProcessingFailed);
    }
}

void PictureJob::reserveAndDecode()
{
    if (mStopping) {
        mBudget.withdraw(*this);
        return fail(kStopped);
    }
    if (!mBudget.reserve(mNeed, *this)) {
        mStage = Stage::WaitingForMemory;
        return;
    }
    mReserved = mNeed;
    decode();
}

void PictureJob::decode()
{
    // At the editor's working size the worker's load decodes, as the editor's does.
    if (!mPlan.noLimits && mPlan.fit.width <= 0) return rebuild(nullptr);
    const String path = mPicturePath;
    const auto format = BitmapPixelFormat(mPlan.record.mPixelFormat);
    const Dimension box = mPlan.fit;
    std::string& warning = mWarning;
    runTask([path, format, box,
             &warning](Bitmap*& out) { return decodePicture(path, format, box, out, warning); },
            Stage::Decoding);
}

void PictureJob::rebuild(Bitmap* decoded)
{
    if (decoded && !acceptDamage()) {
        delete decoded;
        return;
    }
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
    // With every adjustment neutral the rebuilt picture is the adjusted one. Otherwise the
    // adjustments run on it in place: each pixel is read before it is written, and the tables of
    // automatic levels and white balance are made before the pass, so no copy is needed.
    if (adjustmentIDs(mPlan.record) == 0) return save(rebuilt);
    LuFilterSettings request;
    request.mFilterIds = kImmediateSteps;
    request.mSrcBmp = rebuilt;
    request.mDstBmp = rebuilt;
    copyAdjustments(mPlan.record, request);
    post(request, Stage::Adjusting);
}

void PictureJob::save(Bitmap* adjusted)
{
    // The worker's save, as the editor's, moves on to the next free name; exactly one name
    // and PNG are written here. The task writes the name it used into mOutput, which nothing
    // else touches until its answer. A JPEG takes the metadata of the picture's file (the
    // worker's save from its load path); a PNG holds none.
    const String metadataFrom = mPlan.stripMetadata ? String() : mPicturePath;
    if (mPlan.png || mPlan.exactOutput) {
        mResult.reset(adjusted);
        const Bitmap& picture = *mResult;
        String& path = mOutput;
        const bool png = mPlan.png;
        const bool exact = mPlan.exactOutput;
        runTask(
            [&picture, &path, png, exact, metadataFrom](Bitmap*&) {
                return png ? writePng(picture, path, exact)
                           : writeExactJpeg(picture, path, metadataFrom);
            },
            Stage::Saving);
        return;
    }
    LuFilterSettings request;
    request.mFilterIds = FILTER_SAVE;
    request.mDstBmp = adjusted;
    request.mSavePath = mOutput;
    request.mLoadPath = metadataFrom;
    post(request, Stage::Saving);
}

bool PictureJob::acceptDamage()
{
    if (mWarning.empty() || !mPlan.strict) return true;
    fail(ResultText(E_INVALID_DATA) + (": " + mWarning));
    return false;
}

void PictureJob::onWorkerAnswer(long answerId, Bitmap* bmp, const std::string& note)
{
    std::unique_ptr<Bitmap> answered(bmp);
    const bool done =
        answerId == LuFilterProcessor::ANSWER_DONE || answerId == LuFilterProcessor::ANSWER_LOADED;
    if (answerId == LuFilterProcessor::ANSWER_LOAD_OUT_OF_MEMORY) return fail(kOutOfMemory);
    switch (mStage) {
    case Stage::Rebuilding:
        if (!done || !answered) return fail(note.empty() ? kProcessingFailed : note);
        if (answerId == LuFilterProcessor::ANSWER_LOADED) mWarning = note;
        if (!acceptDamage()) return;
        return adjust(answered.release());
    case Stage::Adjusting:
        if (!done || !answered) return fail(kProcessingFailed);
        return save(answered.release());
    case Stage::Saving:
        if (!done) return fail(savingFailure(note.empty() ? ResultText(E_FAILURE) : note));
        if (!note.empty()) mOutput = String(note.c_str());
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
        if (IsFailed(r) || !made) return fail(readFailure(IsFailed(r) ? r : E_IO));
        return rebuild(made.release());
    }
    if (mStage == Stage::Saving) {
        mResult.reset();
        if (IsFailed(r)) return fail(savingFailure(ResultText(r)));
        return succeed();
    }
}

void PictureJob::stop()
{
    mStopping = true;
    if (mWorker) mWorker->CancelLists();
    if (mStage == Stage::WaitingForMemory) memoryFreed();
}

bool PictureJob::post(const LuFilterSettings& request, Stage next)
{
    if (mStopping) {
        delete request.mDstBmp;
        fail(kStopped);
        return false;
    }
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
    if (mStopping) return fail(kStopped);
    auto task = std::make_unique<BackgroundTask>(std::move(work), *this);
    mStage = next;
    if (IsFailed(task->Construct()) || IsFailed(task->Start())) {
        mResult.reset();
        return fail(kProcessingFailed);
    }
    mTask = std::move(task);
}

std::string PictureJob::savingFailure(const std::string& why) const
{
    // Saving finds no file, only a folder missing on the way to it.
    const bool missing = why == ResultText(E_FILE_NOT_FOUND);
    return "could not be saved to " + mOutput.ToUtf8() + ": " + (missing ? "missing folder" : why);
}

void PictureJob::succeed()
{
    JobOutcome outcome;
    outcome.saved = true;
    outcome.written = mOutput.ToUtf8();
    if (!mWarning.empty()) outcome.warning = ResultText(E_INVALID_DATA) + (": " + mWarning);
    finish(outcome);
}

void PictureJob::fail(const std::string& message)
{
    JobOutcome outcome;
    outcome.message = message;
    // A save under way fails for its own reasons; any other step ends through the stop.
    outcome.stopped = mStopping && mStage != Stage::Saving;
    finish(outcome);
}

void PictureJob::finish(const JobOutcome& outcome)
{
    mResult.reset();
    mStage = Stage::Idle;
    mBudget.withdraw(*this);
    mBudget.release(mReserved);
    mReserved = 0;
    mListener.jobFinished(*this, outcome);
}

} // namespace LuCli
