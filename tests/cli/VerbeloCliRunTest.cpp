// Runs the built verbelo-cli on pictures made here and checks what it writes.
#include "cli/SamplePicture.h"

#include "pipeline/LuFilterId.h"
#include "pipeline/LuFilterProcessor.h"
#include "pipeline/LuStdSettings.h"

#include "imaging/Bitmaps.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "platform/media/Image.h"

#include "ToolSteps.h"
#include "support/EventLoop.h"
#include "support/PixelCompare.h"
#include "support/RealPaths.h"
#include "support/TempDir.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace LuFunctions;
using namespace Osp::Graphics;
using Osp::Base::Collection::IList;

namespace fs = std::filesystem;

namespace {

// Runs the tool to its end and only then takes both output streams, which QProcess has been
// buffering during the wait, so a chatty run cannot block on a full pipe.
ToolRun runTool(const std::vector<std::string>& args)
{
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess process;
    process.start(QString::fromStdString(toolPath()), list);
    ToolRun run;
    // A tool that never starts, or is still busy after two minutes, leaves `run` as it was
    // constructed, without output; the QProcess destructor then kills what is left of it.
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) return run;
    // A crash becomes -1, which no test here expects, so it cannot pass for one of the tool's own
    // codes 0, 1 and 2.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

class VerbeloCliRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventLoop::Ensure();
        ASSERT_TRUE(fs::exists(toolPath())) << toolPath();
    }

    // Writes a JPEG of the given size and returns its full path. The name may hold folders, such
    // as "x/same.jpg", so the parent is created first. A failed write is recorded, but the test
    // goes on.
    std::string sample(const std::string& name, int w = 47, int h = 33)
    {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_EQ(LuCli::writeSampleJpeg(path.c_str(), Dimension(w, h)), 0u) << path;
        return path;
    }

    const RealPaths realPaths;
    TempDir dir;
};

// Takes the worker's answers on the main thread.
class Answers : public Osp::Base::Runtime::UserEventReceiver
{
public:
    // Owns the list it is given: a bitmap at index 1 moves into `bmp`, the rest is deleted. An
    // answer without one empties `bmp`, so a result from an earlier request cannot be taken for
    // this one's.
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id, IList* list) override
    {
        lastId = id;
        bmp.reset(list && list->GetCount() > 1 ? dynamic_cast<Bitmap*>(list->GetAt(1)) : nullptr);
        // Takes the bitmap out without deleting it; otherwise deleting the list's elements below
        // would free what `bmp` now owns.
        if (bmp) list->RemoveAt(1, false);
        Osp::Base::Runtime::DeleteListAndElements(list);
        // Counted also when no bitmap came, so that the wait in `send` ends on such an answer too.
        ++count;
    }
    long lastId = 0;
    int count = 0;
    std::unique_ptr<Bitmap> bmp;
};

// The editor's two requests for a record, in this process: rebuild from the file, then the
// immediate filters into a copy.
std::unique_ptr<Bitmap> editedInProcess(const std::string& path, const LuStdSettings& record)
{
    // Declared before the worker, which is given a reference to it, and so destroyed after it.
    Answers answers;
    LuFilterProcessor worker(answers);
    EXPECT_EQ(worker.Construct(), 0u);
    EXPECT_EQ(worker.Start(), 0u);
    // Makes one request synchronous: posts a copy of the settings, runs the event loop until the
    // next answer is counted, and moves the bitmap out. The result is null when the answer held
    // none; `answers.lastId` then tells which answer it was.
    auto send = [&](const LuFilterSettings& s) {
        auto* list = new Osp::Base::Collection::ArrayList();
        list->Construct(10);
        list->Add(new LuFilterSettings(s));
        // Read before the request goes out, so that its answer is sure to raise the count above
        // this value.
        const int before = answers.count;
        EXPECT_EQ(worker.SendUserEvent(1, list), 0u);
        EXPECT_TRUE(EventLoop::RunUntil([&] { return answers.count > before; }));
        return std::move(answers.bmp);
    };
    LuFilterSettings rebuild;
    // The negative, the mirroring and the quarter turn are fixed here and not read from `record`.
    // The result therefore matches only a tool run with --negative and --flip-rotate 5; change
    // both together.
    rebuild.mFilterIds =
        FILTER_LOAD | FILTER_NEGATIVE | FILTER_FLIP_H | FILTER_ROTATE_CW | FILTER_NONREVERSIBLE;
    rebuild.mLoadPath = path.c_str();
    rebuild.mPixelFormat = record.mPixelFormat;
    rebuild.mNonReversible = record.mNonReversible;
    std::unique_ptr<Bitmap> org = send(rebuild);
    EXPECT_EQ(answers.lastId, LuFilterProcessor::ANSWER_LOADED);
    if (!org) return nullptr;
    LuFilterSettings immediate;
    immediate.mFilterIds = FILTER_GRADATION | FILTER_SATURATION;
    // Only borrowed: `org` keeps ownership and has to stay alive until the second answer has come.
    immediate.mSrcBmp = org.get();
    immediate.mDstBmp = getCopy(*org);
    immediate.mBrightness = record.mBrightness;
    immediate.mContrast = record.mContrast;
    immediate.mSaturation = record.mSaturation;
    std::unique_ptr<Bitmap> shown = send(immediate);
    EXPECT_EQ(answers.lastId, LuFilterProcessor::ANSWER_DONE);
    return shown;
}

// The picture as ARGB8888 words, an RGB565 one widened as the bitmap model widens it.
std::vector<std::uint32_t> wordsOf(Bitmap& b)
{
    std::vector<std::uint32_t> words = TestBitmaps::Words(b);
    // For a 16-bit bitmap each word carries one RGB565 pixel in its low half. Widening it with
    // alpha 255 makes it comparable with the words read from a PNG.
    if (b.GetBitsPerPixel() == 16)
        for (std::uint32_t& word : words) {
            const auto p = std::uint16_t(word);
            word = pack8888(255, red8Of565(p), green8Of565(p), blue8Of565(p));
        }
    return words;
}

// Converts first, so that each pixel is one 0xAARRGGBB word whatever depth the PNG was loaded
// with, then appends the rows from top to bottom without gaps.
std::vector<std::uint32_t> wordsOf(const QImage& png)
{
    const QImage argb = png.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> words;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        words.insert(words.end(), row, row + argb.width());
    }
    return words;
}

// Takes ownership of the bitmap that DecodeN returns; check it for null before use.
std::unique_ptr<Bitmap> decoded(const std::string& path)
{
    Osp::Media::Image image;
    image.Construct();
    return std::unique_ptr<Bitmap>(image.DecodeN(path.c_str(), BITMAP_PIXEL_FORMAT_ARGB8888));
}

} // namespace

// The names "pic.jpg" and "pic (1).jpg" are both taken, so the save has to go to "pic (2).jpg".
// The output must be exactly that path and a newline, and the absence of "pic (3).jpg" shows that
// nothing was saved twice.
TEST_F(VerbeloCliRun, SavesBesideThePictureUnderTheFreeName)
{
    const std::string picture = sample("pic.jpg");
    sample("pic (1).jpg");
    const ToolRun run = runTool({"--brightness", "130", picture});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected = dir.file("pic (2).jpg");
    EXPECT_EQ(run.out, expected + "\n");
    std::unique_ptr<Bitmap> written = decoded(expected);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetWidth(), 47);
    EXPECT_EQ(written->GetHeight(), 33);
    EXPECT_FALSE(fs::exists(dir.file("pic (3).jpg")));
}

// Makes the same edit twice, once through the command line and once with the worker in this
// process, and compares the pixels. PNG is lossless, so any difference comes from the edit itself.
TEST_F(VerbeloCliRun, PngHoldsThePipelinesPixelsBitForBit)
{
    const std::string picture = sample("in.jpg");
    for (const char* format : {"argb8888", "rgb565"}) {
        LuStdSettings record;
        record.mPixelFormat = std::string(format) == "rgb565" ? 1 : 2;
        record.mBrightness = 130;
        record.mContrast = 80;
        record.mSaturation = 160;
        // The same two steps, in the same order, as the --ops text below: the crop "2,3,40,25;"
        // and then the blur "0,0,-2,-2;". The order has to agree, since the queue is worked
        // through as a sequence.
        record.mNonReversible.Enqueue(Rectangle(2, 3, 40, 25));
        record.mNonReversible.Enqueue(Rectangle(0, 0, NR_BLUR, NR_BLUR));
        const std::string out = dir.file(std::string("out-") + format + ".png");
        // Brightness is passed as `--name=value` and the other values as separate arguments, so
        // both spellings are covered.
        const ToolRun run =
            runTool({"--format", format, "--brightness=130", "--contrast", "80", "--saturation",
                     "160", "--negative", "--flip-rotate", "5", "--ops", "2,3,40,25;0,0,-2,-2;",
                     "--png", "--output", out, picture});
        ASSERT_EQ(run.status, 0) << format << ": " << run.err;
        std::unique_ptr<Bitmap> expected = editedInProcess(picture, record);
        ASSERT_TRUE(expected) << format;
        const QImage png(QString::fromStdString(out), "PNG");
        ASSERT_FALSE(png.isNull()) << out;
        // Mirrored and turned a quarter: the 40 × 25 crop comes out 25 × 40.
        ASSERT_EQ(png.width(), 25);
        ASSERT_EQ(png.height(), 40);
        const auto want = wordsOf(*expected);
        const auto got = wordsOf(png);
        ASSERT_EQ(want.size(), got.size());
        EXPECT_SAME_PIXELS(want.data(), got.data(), 25, 40, 32);
    }
}

TEST_F(VerbeloCliRun, ADamagedFileFailsAloneWithItsMessage)
{
    const std::string first = sample("a.jpg");
    // The file exists but holds one repeated byte, so it fails in decoding, while the missing file
    // fails in opening; each has its own message.
    const std::string broken = dir.write("broken.jpg", std::string(3000, '\x5a'));
    // Comes after both failing files on the command line: its saved copy shows that the batch goes
    // on past them, although the exit status is 1.
    const std::string last = sample("c.jpg");
    const std::string missing = dir.file("gone.jpg");
    const ToolRun run = runTool({"--jobs", "2", first, broken, missing, last});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(broken + ": unsupported picture"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(missing + ": not found"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(dir.file("a (1).jpg")));
    EXPECT_TRUE(fs::exists(dir.file("c (1).jpg")));
    EXPECT_FALSE(fs::exists(dir.file("broken (1).jpg")));
}

TEST_F(VerbeloCliRun, ThreeJobsOverSeveralFilesIntoOneFolder)
{
    std::vector<std::string> args = {"--jobs",       "3", "--saturation", "0", "--output-dir",
                                     dir.file("out")};
    for (int i = 0; i < 7; ++i) args.push_back(sample("p" + std::to_string(i) + ".jpg"));
    // Pictures of one name from two folders, and one picture twice, share the folder's names.
    args.push_back(sample("x/same.jpg"));
    args.push_back(sample("y/same.jpg"));
    // Repeats "y/same.jpg", so three results want the name "same.jpg"; they must become
    // "same.jpg", "same (1).jpg" and "same (2).jpg".
    args.push_back(args.back());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(fs::exists(dir.file("out/p" + std::to_string(i) + ".jpg"))) << i;
    for (const char* name : {"out/same.jpg", "out/same (1).jpg", "out/same (2).jpg"})
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    // One line for each saved picture: 7 numbered ones and 3 named "same" make 10.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10);
}

TEST_F(VerbeloCliRun, NoLimitsTakesPngAndFullSize)
{
    // Over the editor's high-colour pixel count: the editor decodes it smaller.
    const std::string big = sample("big.jpg", 2001, 1301);
    std::unique_ptr<Bitmap> small(LuCli::makeSamplePicture(Dimension(47, 33)));
    ASSERT_TRUE(small);
    Osp::Media::Image image;
    image.Construct();
    const std::string png = dir.file("small.png");
    ASSERT_EQ(image.EncodeToFile(*small, Osp::Media::IMG_FORMAT_PNG, png.c_str(), false), 0u);

    // Without --no-limits a PNG is refused as input, though the file itself is valid.
    ToolRun run = runTool({png});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unsupported picture"), std::string::npos) << run.err;

    run = runTool({"--no-limits", "--png", png, big});
    EXPECT_EQ(run.status, 0) << run.err;
    const QImage out(QString::fromStdString(dir.file("small (1).png")), "PNG");
    EXPECT_EQ(out.size(), QSize(47, 33));
    // The number is there although no "big.png" exists: a result saved beside its picture starts
    // at (1). The limited run below therefore gets (2).
    const QImage full(QString::fromStdString(dir.file("big (1).png")), "PNG");
    EXPECT_EQ(full.size(), QSize(2001, 1301));

    run = runTool({"--png", big});
    EXPECT_EQ(run.status, 0) << run.err;
    const QImage limited(QString::fromStdString(dir.file("big (2).png")), "PNG");
    // Compares the pixel count, not the sides: 2001 × 1301 is 2,603,301 pixels, and the limited
    // run has to come out at or below the constant.
    EXPECT_LE(std::int64_t(limited.width()) * limited.height(), maxBmpPixCountHighColour);
}

TEST_F(VerbeloCliRun, UsageErrorsAndHelp)
{
    const std::string picture = sample("u.jpg");
    // An unknown option, a refused value, a record file that is not there and an empty command
    // line. Each must end with status 2, apart from the 1 of a failed picture, point to --help on
    // standard error and print nothing on standard output.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus", picture},
                                                                  {"--gamma", "201", picture},
                                                                  {"--record", dir.file("none")},
                                                                  {}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir.file("u (1).jpg")));
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: verbelo-cli"), std::string::npos);
}

// --fit decodes into the box as the browser's icons are decoded, upright, in both formats, and
// the edit then works on the fitted picture.
TEST_F(VerbeloCliRun, FitDecodesIntoTheBoxThenEdits)
{
    REQUIRE_TESTDATA();
    struct Case
    {
        const char* picture;
        const char* format;
        const char* box;
        QSize size;
    };
    // The longer side fills the box and the other is rounded: 2560 × 1600 in 76 × 76 gives 76 ×
    // 47.5, so 48 high; 1080 × 1920 gives 42.75, so 43 wide. The turned photo needs a box that is
    // not square, because in a square one fitting before or after the turn would give the same
    // size.
    const Case cases[] = {
        {"photos/Autumn-2560x1600.jpg", "argb8888", "76x76", {76, 48}},
        {"photos/Honeywave-1080x1920.jpg", "argb8888", "76x76", {43, 76}},
        {"photos/Honeywave-1080x1920.jpg", "rgb565", "76x76", {43, 76}},
        // Stored turned: the box holds the upright picture.
        {"exif-orientation/Landscape_6.jpg", "argb8888", "60x76", {60, 40}},
        {"exif-orientation/Landscape_6.jpg", "rgb565", "60x76", {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.format);
        const std::string picture = TestData::Path(c.picture);
        const std::string out = dir.file("fit.png");
        // All cases write to one path, so the old file goes first; otherwise the checks could read
        // an earlier run's picture.
        fs::remove(out);
        ToolRun run =
            runTool({"--fit", c.box, "--format", c.format, "--png", "--output", out, picture});
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage png(QString::fromStdString(out), "PNG");
        ASSERT_EQ(png.size(), c.size);
        // Only this format is compared pixel by pixel, with an in-process decode to the same size;
        // for rgb565 the size alone is checked.
        if (std::string(c.format) == "argb8888") {
            Osp::Media::Image image;
            image.Construct();
            std::unique_ptr<Bitmap> icon(image.DecodeN(
                picture.c_str(), BITMAP_PIXEL_FORMAT_ARGB8888, c.size.width(), c.size.height()));
            ASSERT_TRUE(icon);
            const auto want = wordsOf(*icon);
            const auto got = wordsOf(png);
            ASSERT_EQ(want.size(), got.size());
            EXPECT_SAME_PIXELS(want.data(), got.data(), c.size.width(), c.size.height(), 32);
        }
        // A crop in the fitted picture's pixels.
        fs::remove(out);
        run = runTool({"--fit", c.box, "--format", c.format, "--ops", "0,0,20,10;", "--png",
                       "--output", out, picture});
        ASSERT_EQ(run.status, 0) << run.err;
        // The crop lies inside every fitted size above, the narrowest being 43 wide and the lowest
        // 40 high, so it must come out whole.
        EXPECT_EQ(QImage(QString::fromStdString(out), "PNG").size(), QSize(20, 10));
    }
}
