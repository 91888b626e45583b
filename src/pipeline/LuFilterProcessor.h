// The filter worker: one event-driven thread that runs each request's steps in a fixed order
// and answers with one user event per request.
//
// Threads: the owner constructs, starts and deletes the processor on its own thread (the main
// thread) and posts requests with SendUserEvent(1, list) from there. Requests are handled on
// the worker thread one at a time, in order. Answers reach the owner's `answerReceiver` on the
// owner's thread.
//
// Ownership: a request list holds one new LuFilterSettings; the list, the record and its
// mDstBmp become the processor's. mSrcBmp stays the sender's and must stay alive and unchanged
// until the answer. The answer list holds a new Integer (the request's mFilterIds), the
// result bitmap when there is one, and a String note when there is one: after a success the
// decode warning of a picture read from damaged data, or the file a save wrote (its path, or
// the next free name when another writer took that first); after a failure why (a refused
// entry with its numbers, or the platform's text of a failed load or save). All of it becomes
// the receiver's.
//
// Deleting the processor finishes the request in hand (a non-reversible list fails between
// two of its operations), drops the ones still queued (deleting their bitmaps) and joins the
// thread; no answer reaches the receiver after that, and answers not yet delivered are deleted
// with their bitmaps. A failure answer carries the bitmap only when it is as it was handed
// over.
#pragma once

#include "pipeline/LuFilterSettings.h"
#include "pipeline/LuStdSettings.h"

#include "platform/base/runtime/Thread.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <atomic>

namespace LuFunctions {

class LuFilterProcessor : public Osp::Base::Runtime::Thread
{
public:
    enum AnswerId : long
    {
        ANSWER_FAILED = 132006161,
        ANSWER_LOAD_OUT_OF_MEMORY = 132006162,
        ANSWER_DONE = 132006163,
        ANSWER_LOADED = 132006164,
    };

    explicit LuFilterProcessor(Osp::Base::Runtime::UserEventReceiver& answerReceiver);
    ~LuFilterProcessor() override;

    // An event-driven thread with a 64 KiB stack at low priority; the owner then calls Start.
    virtual Osp::Base::result Construct();

    // Any thread, for an owner that is ending: from now on a non-reversible list stops before
    // its next operation and its request fails, as when the processor is deleted. Other steps,
    // and requests without a list, run as before.
    void CancelLists() { mListsCancelled = true; }

    // Worker thread: handles one request (the id is not examined).
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                              Osp::Base::Collection::IList* args) override;

    // Takes a request list: resets mSettings, copies the list's single non-null element into it
    // and deletes the list with its elements. False for a null, empty or longer list or a null
    // element.
    bool setupWith(Osp::Base::Collection::IList* args);

    // Replaces bmp by a turned (FILTER_ROTATE_CW / _CCW), scaled (FILTER_NONREVERSIBLE with
    // rect.width -1, to rect.x × rect.y) or cropped (FILTER_NONREVERSIBLE, any other width)
    // picture. The input picture is gone in every case: on failure bmp is null.
    bool processDimChangingFilter(int filterId, Osp::Graphics::Bitmap*& bmp,
                                  const Osp::Graphics::Rectangle& rect);

    // Posts the answer with mSettings.mFilterIds and the bitmap, if any.
    void sendFinished(long answerId, Osp::Graphics::Bitmap* bmp) const;

private:
    struct Job;
    enum class Outcome
    {
        Next,
        Fail,
        OutOfMemory,
    };
    using Step = Outcome (LuFilterProcessor::*)(Job&);
    struct StepEntry
    {
        int ids;
        Step run;
    };
    static const StepEntry steps[];

    Outcome load(Job& job);
    Outcome replayNonReversible(Job& job);
    // The request's entries in the file's orientation, each checked against the picture's size
    // at its turn; false at the first that could not run, with `why` naming it and the size.
    bool checkedEntries(const Osp::Graphics::Bitmap& bmp, LuStdSettings::LuRotateFlip state,
                        Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle>& entries,
                        Osp::Base::String& why) const;
    // Undoes (toFile) or redoes the orientation `state` and the negative on the job's picture.
    bool reorient(Job& job, LuStdSettings::LuRotateFlip state, bool negated, bool toFile);
    // A picture changed part-way is never given back: it is deleted and the request fails.
    Outcome dropPicture(Job& job);
    Outcome negative(Job& job);
    Outcome flipHorizontally(Job& job);
    Outcome flipVertically(Job& job);
    Outcome rotate(Job& job);
    Outcome gradation(Job& job);
    Outcome saturation(Job& job);
    Outcome save(Job& job);
    bool losslessPreconditions(const Job& job) const;

    // Answers go through this relay on the owner's thread, so that deleting the processor
    // also deletes every answer not yet delivered.
    class AnswerRelay : public Osp::Base::Runtime::UserEventReceiver
    {
    public:
        explicit AnswerRelay(Osp::Base::Runtime::UserEventReceiver& target) : mTarget(target) {}
        void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                                  Osp::Base::Collection::IList* args) override
        {
            mTarget.OnUserEventReceivedN(id, args);
        }

    private:
        Osp::Base::Runtime::UserEventReceiver& mTarget;
    };

    mutable AnswerRelay mAnswerRelay;
    LuFilterSettings mSettings;
    Osp::Base::String mNote; // the answer's note, made while the request runs
    std::atomic<bool> mStopping{false};
    std::atomic<bool> mListsCancelled{false};
};

} // namespace LuFunctions
