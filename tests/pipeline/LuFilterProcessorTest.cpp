/*
 * Drives a running LuFilterProcessor with requests and checks what it answers: the id, the echoed
 * filter ids, the bitmap and an optional note. The fixture's run wraps a copy of the settings in a
 * list, and post sends the list and runs the event loop until the collector holds one more answer.
 * Both return a reference into the collector's vector, so it must be used up before the next
 * request. A bitmap given as mDstBmp comes back through the answer, which then owns it, while one
 * given as mSrcBmp stays with the test.
 */
#include "pipeline/LuFilterProcessor.h"
#include "pipeline/FileOrientation.h"
#include "pipeline/LuFilterId.h"
#include "pipeline/LuStdSettings.h"

#include "imaging/Bitmaps.h"
#include "imaging/Transforms.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"

#include "support/EventLoop.h"
#include "support/PixelCompare.h"
#include "support/RealPaths.h"
#include "support/TempDir.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <vector>

using namespace LuFunctions;
using namespace Osp::Graphics;
using Osp::Base::Integer;
using Osp::Base::String;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;

namespace {

struct Answer
{
    long id = 0;
    // Stays -1 when the answer's first element is no Integer.
    int filterIds = -1;
    // Length of the list as it arrived, before the bitmap is taken out; 0 also stands for a null
    // list.
    int count = 0;
    std::unique_ptr<Bitmap> bmp;
    String note;
};

// Takes the worker's answers on the main thread as the editor form does.
class Collector : public Osp::Base::Runtime::UserEventReceiver
{
public:
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id, IList* list) override
    {
        Answer a;
        a.id = id;
        a.count = list ? list->GetCount() : 0;
        if (list && list->GetCount() > 0) {
            if (auto* i = dynamic_cast<Integer*>(list->GetAt(0))) a.filterIds = i->ToInt();
            // Text may sit at any place after the ids; if there are several, the last one wins.
            for (int e = 1; e < list->GetCount(); ++e)
                if (auto* text = dynamic_cast<String*>(list->GetAt(e))) a.note = *text;
            if (auto* bmp =
                    list->GetCount() > 1 ? dynamic_cast<Bitmap*>(list->GetAt(1)) : nullptr) {
                // Ownership moves in two steps: the answer takes the pointer, then the element is
                // removed without being deleted. Without the removal, deleting the list below
                // would free a bitmap the answer still holds.
                a.bmp.reset(bmp);
                list->RemoveAt(1, false);
            }
        }
        Osp::Base::Runtime::DeleteListAndElements(list);
        // May move the vector's storage, which ends every reference that post returned earlier.
        answers.push_back(std::move(a));
    }
    std::vector<Answer> answers;
};

// A bitmap of a byte pattern that differs for each seed; the caller owns it.
Bitmap* makeBitmap(int w, int h, BitmapPixelFormat format, unsigned seed = 1)
{
    const int bytesPerPixel = format == BITMAP_PIXEL_FORMAT_RGB565 ? 2 : 4;
    std::vector<unsigned char> bytes(std::size_t(w) * h * bytesPerPixel);
    // Seed 1 starts 4, 37, 69 and seed 3 starts with 12, so pictures of different seeds can be
    // told apart. In ARGB8888 the alpha bytes vary as well.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17) >> 2);
    return TestBitmaps::FromBytes(w, h, format, bytes.data(), bytes.size()).release();
}

// GoogleTest builds a new fixture for each test, so each has its own worker, state folder and
// empty answer vector.
class Processor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventLoop::Ensure();
        // A state folder of the test's own for the content database.
        Osp::Io::VirtualFolders::SetStateDir(state.path());
        worker = std::make_unique<LuFilterProcessor>(collector);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // worker that did not start.
        ASSERT_EQ(worker->Construct(), 0);
        ASSERT_EQ(worker->Start(), 0);
    }

    // Posts one request as the editor does and waits for its answer.
    Answer& run(const LuFilterSettings& s)
    {
        auto* list = new ArrayList();
        list->Construct(10);
        list->Add(new LuFilterSettings(s));
        return post(list);
    }
    Answer& post(IList* list)
    {
        // Taken before sending, so that an answer to an earlier request cannot end the wait.
        const std::size_t before = collector.answers.size();
        EXPECT_EQ(worker->SendUserEvent(1, list), 0);
        EXPECT_TRUE(EventLoop::RunUntil([&] { return collector.answers.size() > before; }));
        return collector.answers.back();
    }

    const RealPaths realPaths; // first: outlives the worker
    TempDir state;
    Collector collector;
    // Members are destroyed in reverse order, so the worker goes first, while the collector it
    // reports to and the state folder still exist.
    std::unique_ptr<LuFilterProcessor> worker;
};

} // namespace

// A request must be a list with exactly one settings object that names at least one step. The
// cases are no element, two elements, a null element, a null list and settings without steps.
TEST_F(Processor, MalformedRequestListsFailWithoutABitmap)
{
    auto* empty = new ArrayList();
    empty->Construct(10);
    EXPECT_EQ(post(empty).id, LuFilterProcessor::ANSWER_FAILED);

    auto* two = new ArrayList();
    two->Construct(10);
    two->Add(new LuFilterSettings());
    two->Add(new LuFilterSettings());
    Answer& a = post(two);
    EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_FAILED);
    // One element leaves no room for a bitmap, which would be at index 1.
    EXPECT_EQ(a.count, 1);

    auto* nullElement = new ArrayList();
    nullElement->Construct(10);
    nullElement->Add(nullptr);
    EXPECT_EQ(post(nullElement).id, LuFilterProcessor::ANSWER_FAILED);

    EXPECT_EQ(post(nullptr).id, LuFilterProcessor::ANSWER_FAILED);

    LuFilterSettings noSteps;
    EXPECT_EQ(run(noSteps).id, LuFilterProcessor::ANSWER_FAILED);
}

// Each case breaks one rule of its step, and the picture must survive the refusal. One worker
// serves them all, so a refusal that left it stuck would show in the next case.
TEST_F(Processor, PreconditionsFailTheRequestAndGiveTheBitmapBack)
{
    struct Case
    {
        const char* what;
        int ids;
        // Lambdas without captures convert to this plain function pointer.
        void (*tweak)(LuFilterSettings&);
        bool withSource;
    };
    // The last crop fails because 30 + 40 = 70 passes both the width 47 and the height 33. In the
    // load case it is the destination bitmap, set for every case, that must not be there.
    const Case cases[] = {
        {"load over a bitmap", FILTER_LOAD,
         [](LuFilterSettings& s) { s.mLoadPath = "/nowhere.jpg"; }, false},
        {"brightness 201", FILTER_GRADATION, [](LuFilterSettings& s) { s.mBrightness = 201; },
         true},
        {"gamma -1", FILTER_GRADATION, [](LuFilterSettings& s) { s.mGamma = -1; }, true},
        {"contrast 300", FILTER_GRADATION | FILTER_SATURATION,
         [](LuFilterSettings& s) { s.mContrast = 300; }, true},
        {"saturation 201", FILTER_SATURATION, [](LuFilterSettings& s) { s.mSaturation = 201; },
         true},
        {"gradation without source", FILTER_GRADATION, [](LuFilterSettings&) {}, false},
        {"save without path", FILTER_SAVE, [](LuFilterSettings&) {}, false},
        {"save with a source", FILTER_SAVE, [](LuFilterSettings& s) { s.mSavePath = "/tmp/x.jpg"; },
         true},
        {"flip with a source", FILTER_FLIP_H, [](LuFilterSettings&) {}, true},
        {"empty list entry", FILTER_NONREVERSIBLE,
         [](LuFilterSettings& s) { s.mNonReversible.Enqueue(Rectangle(0, 0, 0, 0)); }, false},
        {"crop outside", FILTER_NONREVERSIBLE,
         [](LuFilterSettings& s) { s.mNonReversible.Enqueue(Rectangle(30, 30, 40, 40)); }, false},
    };
    // Only lent to the requests: the same bitmap serves every case that asks for a source, and is
    // freed here.
    std::unique_ptr<Bitmap> source(makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888));
    for (const Case& c : cases) {
        LuFilterSettings s;
        s.mFilterIds = c.ids;
        s.mDstBmp = makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888);
        if (c.withSource) s.mSrcBmp = source.get();
        c.tweak(s);
        Answer& a = run(s);
        EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_FAILED) << c.what;
        // The ids come back even on failure, so the receiver can tell which request was refused.
        EXPECT_EQ(a.filterIds, c.ids) << c.what;
        // Refused before the picture was touched: it comes back as it was.
        ASSERT_TRUE(a.bmp) << c.what;
        EXPECT_EQ(a.bmp->GetWidth(), 47) << c.what;
    }
    // Still working afterwards.
    LuFilterSettings s;
    s.mFilterIds = FILTER_FLIP_H;
    s.mDstBmp = makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_RGB565);
    EXPECT_EQ(run(s).id, LuFilterProcessor::ANSWER_DONE);
}

TEST_F(Processor, BothTurnsCancel)
{
    LuFilterSettings s;
    s.mFilterIds = FILTER_ROTATE_CW | FILTER_ROTATE_CCW;
    s.mDstBmp = makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888);
    // Copied before the request, since the bitmap then goes to the worker.
    const auto before = TestBitmaps::Bytes(*s.mDstBmp);
    Answer& a = run(s);
    EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_DONE);
    ASSERT_TRUE(a.bmp);
    // A single turn applied by mistake would give a width of 33.
    EXPECT_EQ(a.bmp->GetWidth(), 47);
    EXPECT_EQ(TestBitmaps::Bytes(*a.bmp), before);
}

// Neutral values must still fill the destination, both for one step alone and for two steps
// chained.
TEST_F(Processor, ImmediateStepsWithDefaultValuesCopyTheSource)
{
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        // The cast gives both list elements the type int, as the combined flags already have; a
        // braced list in a range-for needs one type.
        for (int ids : {int(FILTER_GRADATION), FILTER_GRADATION | FILTER_SATURATION}) {
            std::unique_ptr<Bitmap> source(makeBitmap(47, 33, format, 3));
            LuFilterSettings s;
            s.mFilterIds = ids;
            s.mSrcBmp = source.get();
            // Another seed than the source, so the comparison passes only if the worker really
            // wrote the source's pixels here.
            s.mDstBmp = makeBitmap(47, 33, format, 9);
            Answer& a = run(s);
            EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_DONE);
            ASSERT_TRUE(a.bmp);
            auto expected = TestBitmaps::Bytes(*source);
            EXPECT_SAME_PIXELS(expected.data(), TestBitmaps::Bytes(*a.bmp).data(), 47, 33,
                               format == 1 ? 16 : 32);
        }
    }
}

TEST_F(Processor, MismatchedSizesFailTheImmediateSteps)
{
    std::unique_ptr<Bitmap> source(makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888));
    LuFilterSettings s;
    s.mFilterIds = FILTER_GRADATION | FILTER_SATURATION;
    // Not the default, so the request asks for real work and not just a copy.
    s.mSaturation = 150;
    s.mSrcBmp = source.get();
    // Width and height swapped: both bitmaps have 1551 pixels, so comparing pixel counts or buffer
    // sizes would not notice the difference.
    s.mDstBmp = makeBitmap(33, 47, BITMAP_PIXEL_FORMAT_ARGB8888);
    Answer& a = run(s);
    EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_FAILED);
    EXPECT_TRUE(a.bmp);
}

TEST_F(Processor, ReplaysCropThenScale)
{
    LuFilterSettings s;
    s.mFilterIds = FILTER_NONREVERSIBLE;
    s.mDstBmp = makeBitmap(200, 200, BITMAP_PIXEL_FORMAT_RGB565);
    // Entries run in the order they are queued: the crop leaves 100 × 50, which the scale entry,
    // with its target size in x and y, then brings to 40 × 20.
    s.mNonReversible.Enqueue(Rectangle(10, 10, 100, 50));
    s.mNonReversible.Enqueue(Rectangle(40, 20, NR_SCALE, -1));
    Answer& a = run(s);
    EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_DONE);
    ASSERT_TRUE(a.bmp);
    EXPECT_EQ(a.bmp->GetWidth(), 40);
    EXPECT_EQ(a.bmp->GetHeight(), 20);

    // Entries the editor could not make fail before the picture is touched, however they
    // came (a stored record, a command line): each is checked against the size it meets.
    const std::vector<std::vector<Rectangle>> refused = {
        {Rectangle(0, 0, NR_SCALE, -1)},
        {Rectangle(7, 20, NR_SCALE, -1)},
        {Rectangle(4001, 20, NR_SCALE, -1)},
        {Rectangle(3000, 1000, NR_SCALE, -1)}, // more pixels than a high-colour picture holds
        {Rectangle(60000, 60000, NR_SCALE, -1)},
        {Rectangle(13, 0, 8, 20)}, // reaches past the right border
        {Rectangle(0, 0, 7, 20)},  // narrower than 8
        {Rectangle(-1, 0, 10, 10)},
        {Rectangle(0, 0, 10, 10), Rectangle(3, 3, 8, 8)}, // the second no longer fits
        {Rectangle(1, 0, NR_BLUR, NR_BLUR)},
        {Rectangle(0, 0, -5, -5)},
    };
    // Each list meets a 20 × 20 picture. Rectangle(13, 0, 8, 20) ends at 21, one past the border.
    // In the pair, the first crop leaves 10 × 10, and the second would end at 3 + 8 = 11.
    for (const std::vector<Rectangle>& entries : refused) {
        LuFilterSettings t;
        t.mFilterIds = FILTER_NONREVERSIBLE;
        t.mDstBmp = makeBitmap(20, 20, BITMAP_PIXEL_FORMAT_ARGB8888);
        for (const Rectangle& e : entries) t.mNonReversible.Enqueue(e);
        Answer& b = run(t);
        EXPECT_EQ(b.id, LuFilterProcessor::ANSWER_FAILED) << entries.back().x;
        ASSERT_TRUE(b.bmp);
        // Matters most for the list of two: its first crop is valid alone and would have left a
        // width of 10, so 20 shows that the whole list is checked before any entry runs.
        EXPECT_EQ(b.bmp->GetWidth(), 20);
    }
}

// Reaches the same picture by two routes. The live route turns and negates first, then applies the
// step to the shown picture, telling the worker its state. The replay route converts the step to
// file coordinates and runs it before the negative and the turns. Equal bits mean that what the
// user saw is what a rebuild from the file gives.
TEST_F(Processor, AStepOnTheShownPictureEqualsTheFilesReplayInEveryOrientation)
{
    // The eight orientation states as the worker's steps that make them from the file.
    struct State
    {
        std::uint8_t state;
        int ids;
    };
    const State states[] = {
        {0, 0},
        {1, FILTER_FLIP_H},
        {2, FILTER_FLIP_V},
        {3, FILTER_FLIP_H | FILTER_FLIP_V},
        {4, FILTER_ROTATE_CW},
        {5, FILTER_FLIP_H | FILTER_ROTATE_CW},
        {8, FILTER_ROTATE_CCW},
        {9, FILTER_FLIP_H | FILTER_ROTATE_CCW},
    };
    // Steps as a user makes them on the shown 33 × 47 or 47 × 33 picture. Edges see one
    // direction, blur and sharpening round, a scale interpolates: none of them commutes with
    // the turns or the negative.
    const Rectangle shownSteps[] = {
        Rectangle(0, 0, NR_EDGES, NR_EDGES),
        Rectangle(0, 0, NR_BLUR, NR_BLUR),
        Rectangle(0, 0, NR_SHARPEN, NR_SHARPEN),
        Rectangle(19, 11, NR_SCALE, NR_SCALE),
        Rectangle(3, 5, 17, 9),
    };
    // 2 formats × 8 states × 2 negative settings × 5 steps make 160 comparisons of three requests
    // each.
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_RGB565}) {
        for (const State& st : states) {
            for (bool negative : {false, true}) {
                const int shownIds = st.ids | (negative ? FILTER_NEGATIVE : 0);
                for (const Rectangle& step : shownSteps) {
                    SCOPED_TRACE(testing::Message() << "state " << int(st.state) << " negative "
                                                    << negative << " step " << step.width);
                    // The picture as shown: the file's picture turned and negated.
                    LuFilterSettings show;
                    // A request without ids is refused, so the untouched picture is asked for with
                    // an empty entry list, which succeeds and changes nothing.
                    show.mFilterIds = shownIds == 0 ? FILTER_NONREVERSIBLE : shownIds;
                    show.mDstBmp = makeBitmap(47, 33, format, 3);
                    Answer& shown = run(show);
                    ASSERT_EQ(shown.id, LuFilterProcessor::ANSWER_DONE);

                    LuFilterSettings live;
                    live.mFilterIds = FILTER_NONREVERSIBLE;
                    // The answer gives up the bitmap here, as it travels on to the worker with the
                    // next request.
                    live.mDstBmp = shown.bmp.release();
                    // The picture is already turned and negated; these two fields only tell the
                    // worker so, which lets it give the step the result it would have on the file.
                    live.mShownFlipRotate = st.state;
                    live.mShownNegative = negative;
                    live.mNonReversible.Enqueue(step);
                    // Answers live in a growing vector: each result is taken out at once.
                    Answer& a = run(live);
                    ASSERT_EQ(a.id, LuFilterProcessor::ANSWER_DONE);
                    const std::unique_ptr<Bitmap> liveBmp = std::move(a.bmp);
                    ASSERT_TRUE(liveBmp);

                    // The rebuild's order: the step on the file, then negative and turns.
                    const auto r = static_cast<LuStdSettings::LuRotateFlip>(st.state);
                    // 47 × 33 for states 0 to 3, and 33 × 47 for the turned ones.
                    const Dimension shownSizeBefore = shownSize(Dimension(47, 33), r);
                    LuFilterSettings replay;
                    replay.mFilterIds = FILTER_NONREVERSIBLE | shownIds;
                    replay.mDstBmp = makeBitmap(47, 33, format, 3);
                    // In state 4 the crop (3, 5, 17, 9) becomes (5, 13, 9, 17): file x is shown y,
                    // and file y starts at 33 - 3 - 17 = 13.
                    replay.mNonReversible.Enqueue(toFileOrientation(step, r, shownSizeBefore));
                    Answer& b = run(replay);
                    ASSERT_EQ(b.id, LuFilterProcessor::ANSWER_DONE);
                    const std::unique_ptr<Bitmap> replayBmp = std::move(b.bmp);
                    ASSERT_TRUE(replayBmp);
                    // Sizes first and fatally, because the pixel comparison below uses the
                    // replay's size for both buffers.
                    ASSERT_EQ(liveBmp->GetWidth(), replayBmp->GetWidth());
                    ASSERT_EQ(liveBmp->GetHeight(), replayBmp->GetHeight());
                    EXPECT_SAME_PIXELS(TestBitmaps::Bytes(*replayBmp).data(),
                                       TestBitmaps::Bytes(*liveBmp).data(), replayBmp->GetWidth(),
                                       replayBmp->GetHeight(),
                                       format == BITMAP_PIXEL_FORMAT_RGB565 ? 16 : 32);
                }
            }
        }
    }
}

TEST_F(Processor, LoadsRebuildsAndSavesARealPicture)
{
    TempDir dir;
    std::unique_ptr<Bitmap> fixture(makeBitmap(47, 33, BITMAP_PIXEL_FORMAT_ARGB8888, 5));
    Osp::Media::Image codec;
    ASSERT_EQ(codec.Construct(), 0);
    const String path(dir.file("pic.jpg").c_str());
    // JPEG loses detail, so the loaded picture is compared below with a decode of this file and
    // not with the fixture.
    ASSERT_EQ(codec.EncodeToFile(*fixture, Osp::Media::IMG_FORMAT_JPG, path, false), 0);

    LuFilterSettings load;
    load.mFilterIds = FILTER_LOAD | FILTER_FLIP_H | FILTER_ROTATE_CW;
    load.mLoadPath = path;
    Answer& a = run(load);
    // A request that loads succeeds with an id of its own, not ANSWER_DONE.
    ASSERT_EQ(a.id, LuFilterProcessor::ANSWER_LOADED);
    ASSERT_TRUE(a.bmp);
    EXPECT_EQ(a.bmp->GetWidth(), 33);
    EXPECT_EQ(a.bmp->GetHeight(), 47);

    // The same steps by hand give the same bits.
    std::unique_ptr<Bitmap> decoded(codec.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_TRUE(decoded);
    // Source and destination are the same bitmap here. The flip must come before the turn, as in
    // the worker; the other order gives a different picture.
    ASSERT_TRUE(flipH(*decoded, *decoded));
    // false asks for the clockwise turn, matching FILTER_ROTATE_CW.
    std::unique_ptr<Bitmap> turned(rotateBmp90deg(*decoded, false));
    ASSERT_TRUE(turned);
    EXPECT_SAME_PIXELS(TestBitmaps::Bytes(*turned).data(), TestBitmaps::Bytes(*a.bmp).data(), 33,
                       47, 32);

    LuFilterSettings save;
    save.mFilterIds = FILTER_SAVE;
    save.mSavePath = String(dir.file("out.jpg").c_str());
    save.mDstBmp = a.bmp.release();
    Answer& b = run(save);
    EXPECT_EQ(b.id, LuFilterProcessor::ANSWER_DONE);
    // Saving does not use up the picture; it comes back, so the editor can go on with it.
    EXPECT_TRUE(b.bmp);
    EXPECT_EQ(b.note, save.mSavePath);
    // Never over an existing file: a taken name moves on to the next free one, which the
    // answer names.
    const auto firstBytes = std::filesystem::file_size(dir.file("out.jpg"));
    // run sends a copy of the settings, so the same object serves again with only the bitmap set
    // anew; the path stays the one now taken.
    save.mDstBmp = b.bmp.release();
    Answer& c = run(save);
    EXPECT_EQ(c.id, LuFilterProcessor::ANSWER_DONE);
    EXPECT_EQ(c.note, String(dir.file("out (1).jpg").c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out (1).jpg")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("out.jpg")), firstBytes);
}

TEST_F(Processor, DamagedOrOversizedPicturesFailTheLoad)
{
    TempDir dir;
    LuFilterSettings s;
    s.mFilterIds = FILTER_LOAD;
    s.mLoadPath = String(dir.write("bad.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11)).c_str());
    Answer& a = run(s);
    EXPECT_EQ(a.id, LuFilterProcessor::ANSWER_FAILED);
    // The request brought no bitmap and the decode gave none, so there is nothing to hand back.
    EXPECT_FALSE(a.bmp);

    std::unique_ptr<Bitmap> fixture(makeBitmap(64, 48, BITMAP_PIXEL_FORMAT_ARGB8888));
    Osp::Media::Image codec;
    codec.Construct();
    s.mLoadPath = String(dir.file("ok.jpg").c_str());
    ASSERT_EQ(codec.EncodeToFile(*fixture, Osp::Media::IMG_FORMAT_JPG, s.mLoadPath, false), 0);
    {
        // 64 × 48 pixels of 4 bytes need 12288 bytes, well over this limit. The braces end the
        // limit before the last load.
        const TestBitmaps::ByteLimit limit(1000);
        EXPECT_EQ(run(s).id, LuFilterProcessor::ANSWER_LOAD_OUT_OF_MEMORY);
    }
    // The same settings now succeed, so the limit alone caused the failure, and the worker still
    // works after it.
    EXPECT_EQ(run(s).id, LuFilterProcessor::ANSWER_LOADED);
}

TEST_F(Processor, DeletingTheWorkerDropsQueuedRequestsAndAnswers)
{
    // Built and sent by hand because run would wait for each answer. The event loop does not run
    // in between, so no answer can reach the collector before the worker is deleted.
    for (int i = 0; i < 20; ++i) {
        auto* list = new ArrayList();
        list->Construct(10);
        auto* s = new LuFilterSettings();
        s->mFilterIds = FILTER_NONREVERSIBLE;
        s->mDstBmp = makeBitmap(300, 200, BITMAP_PIXEL_FORMAT_ARGB8888);
        s->mNonReversible.Enqueue(Rectangle(0, 0, NR_BLUR, NR_BLUR));
        list->Add(s);
        ASSERT_EQ(worker->SendUserEvent(1, list), 0);
    }
    worker.reset(); // the leak checker sees every bitmap freed
    // The condition never holds, so the loop runs for its full time and would deliver any answer
    // still queued. The result is false by design and is not checked.
    EventLoop::RunUntil([] { return false; }, 100);
    EXPECT_TRUE(collector.answers.empty());
}
