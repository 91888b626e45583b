/*
 * Checks how command-line words and record texts turn into a CliOptions or a LuStdSettings, and
 * which forms are refused. The command-line tests go through parse and compare the returned
 * ParseOutcome, then look either at the filled options or at a piece of the error text. The
 * RecordFile tests first call parseRecordText directly, on texts held in memory. The last one
 * joins both ways: it writes record files into a temporary folder and names them with --record, so
 * the file's values and the command line's meet in one CliOptions.
 */
#include "cli/CliOptions.h"
#include "cli/RecordFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace LuCli;
using LuFunctions::LuStdSettings;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;

namespace {

ParseOutcome parse(const std::vector<std::string>& args, CliOptions& out, std::string& error)
{
    return parseCommandLine(args, out, error);
}

// Copies the record's operation list into a vector, in order, so that a test can compare it with
// == or ask its size. GetAt hands each entry out through its second argument; an empty list gives
// an empty vector.
std::vector<Rectangle> entries(const LuStdSettings& record)
{
    std::vector<Rectangle> out;
    for (int i = 0; i < record.mNonReversible.GetCount(); ++i) {
        Rectangle r;
        record.mNonReversible.GetAt(i, r);
        out.push_back(r);
    }
    return out;
}

} // namespace

TEST(CliOptions, AcceptsBothFormsOfEveryOption)
{
    struct Case
    {
        std::vector<std::string> args;
        // The table's lambdas take auto&, which becomes a const CliOptions& here, so a check can
        // read the options but not change them.
        std::function<bool(const CliOptions&)> holds;
    };
    // A bare --memory number is taken as it is, while K, M and G shift it by 10, 20 and 30 bits:
    // 64K is 65536. 16G is 17179869184, more than 32 bits hold, hence the ull. Zero in jobs,
    // threads, memory and fit means the option was not given; the next test shows that an explicit
    // zero is refused.
    const Case cases[] = {
        {{"--brightness", "120", "a.jpg"}, [](auto& o) { return o.record.mBrightness == 120; }},
        {{"--brightness=0", "a.jpg"}, [](auto& o) { return o.record.mBrightness == 0; }},
        {{"--gamma", "200", "a.jpg"}, [](auto& o) { return o.record.mGamma == 200; }},
        {{"--contrast=7", "a.jpg"}, [](auto& o) { return o.record.mContrast == 7; }},
        {{"--saturation", "0", "a.jpg"}, [](auto& o) { return o.record.mSaturation == 0; }},
        {{"--white-balance", "--auto-levels", "--negative", "a.jpg"},
         [](auto& o) { return o.record.mWhiteBalance && o.record.mAuto && o.record.mNegative; }},
        {{"--flip-rotate", "9", "a.jpg"}, [](auto& o) { return o.record.mFlipRotate == 9; }},
        {{"--flip-rotate=0", "a.jpg"}, [](auto& o) { return o.record.mFlipRotate == 0; }},
        {{"--format", "rgb565", "a.jpg"}, [](auto& o) { return o.record.mPixelFormat == 1; }},
        {{"a.jpg"}, [](auto& o) { return o.record.mPixelFormat == 2 && o.jobs == 0 && !o.png; }},
        {{"a.jpg"}, [](auto& o) { return o.memory == 0; }},
        {{"--memory", "1536", "a.jpg"}, [](auto& o) { return o.memory == 1536; }},
        {{"--memory=64K", "a.jpg"}, [](auto& o) { return o.memory == 64u << 10; }},
        {{"--memory", "512M", "a.jpg"}, [](auto& o) { return o.memory == 512u << 20; }},
        {{"--memory", "16G", "a.jpg"}, [](auto& o) { return o.memory == 16ull << 30; }},
        {{"--jobs=3", "--png", "--no-limits", "a.jpg"},
         [](auto& o) { return o.jobs == 3 && o.png && o.noLimits; }},
        {{"--output", "o.jpg", "a.jpg"}, [](auto& o) { return o.output == "o.jpg"; }},
        {{"--output-dir=out", "a.jpg", "b.jpg"},
         [](auto& o) { return o.outputDir == "out" && o.pictures.size() == 2; }},
        {{"--", "--brightness", "-x.jpg"},
         [](auto& o) {
             // Comparing the whole vector also proves that the -- itself is not kept as a picture,
             // and that the words after it are not read as options.
             return o.pictures == std::vector<std::string>{"--brightness", "-x.jpg"};
         }},
        {{"--ops", "12,40,300,200;0,0,-2,-2;640,480,-1,-1;", "a.jpg"},
         [](auto& o) {
             // Each operation is four numbers closed by a semicolon, and their order must survive.
             // A negative pair in the last two places marks something other than a crop:
             // 640,480,-1,-1 is a scale to 640 x 480.
             return entries(o.record) == std::vector<Rectangle>{Rectangle(12, 40, 300, 200),
                                                                Rectangle(0, 0, -2, -2),
                                                                Rectangle(640, 480, -1, -1)};
         }},
        {{"--ops=0,0,-3,-3;0,0,-4,-4;", "a.jpg"},
         [](auto& o) { return entries(o.record).size() == 2; }},
        {{"--ops", "funSTDSETIRRV", "a.jpg"}, [](auto& o) { return entries(o.record).empty(); }},
        {{"--threads=1", "--fit", "76x40", "a.jpg"},
         [](auto& o) { return o.threads == 1 && o.fit == Dimension(76, 40); }},
        {{"--fit=65535X1", "a.jpg"}, [](auto& o) { return o.fit == Dimension(65535, 1); }},
        {{"a.jpg"}, [](auto& o) { return o.threads == 0 && o.fit == Dimension(0, 0); }},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so that a value set by one row cannot satisfy the check of
        // the next.
        CliOptions o;
        std::string error;
        EXPECT_EQ(parse(c.args, o, error), ParseOutcome::Run) << c.args[0] << ": " << error;
        EXPECT_TRUE(c.holds(o)) << c.args[0];
    }
}

// Each row must end as UsageError with a message that contains the given piece. The pieces are
// short, usually just the option's name, so the wording around them can change without breaking
// the test.
TEST(CliOptions, RefusesBadFormsAsUsageErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* mentions; // in the message
    };
    // Several rows sit one step past a limit: brightness 201 where 200 is the top, a fit side of
    // 65536 after the accepted 65535, a scale side of 4001. 17179869184G is 2^34 times 2^30,
    // exactly 2^64, which would wrap to 0 in 64 bits if the shift were not checked for overflow.
    const Case cases[] = {
        {{"--brightness", "201", "a.jpg"}, "--brightness"},
        {{"--brightness=-1", "a.jpg"}, "--brightness"},
        {{"--gamma", "12x", "a.jpg"}, "--gamma"},
        {{"--contrast", "+5", "a.jpg"}, "--contrast"},
        {{"--saturation=", "a.jpg"}, "--saturation"},
        {{"a.jpg", "--brightness"}, "needs a value"},
        {{"--flip-rotate", "6", "a.jpg"}, "--flip-rotate"},
        {{"--flip-rotate=12", "a.jpg"}, "--flip-rotate"},
        {{"--format", "rgb888", "a.jpg"}, "--format"},
        {{"--jobs", "0", "a.jpg"}, "--jobs"},
        {{"--memory", "0", "a.jpg"}, "--memory"},
        {{"--memory", "12T", "a.jpg"}, "--memory"},
        {{"--memory", "5MK", "a.jpg"}, "--memory"},
        {{"--memory", "-1M", "a.jpg"}, "--memory"},
        {{"--memory", "17179869184G", "a.jpg"}, "--memory"},
        {{"--jobs=257", "a.jpg"}, "--jobs"},
        {{"--threads", "0", "a.jpg"}, "--threads"},
        {{"--fit", "76", "a.jpg"}, "--fit"},
        {{"--fit", "0x76", "a.jpg"}, "--fit"},
        {{"--fit", "76x", "a.jpg"}, "--fit"},
        {{"--fit", "76x-1", "a.jpg"}, "--fit"},
        {{"--fit", "65536x10", "a.jpg"}, "--fit"},
        {{"--fit", "7 6x76", "a.jpg"}, "--fit"},
        {{"--negative=1", "a.jpg"}, "takes no value"},
        {{"--bogus", "a.jpg"}, "unknown option --bogus"},
        {{"--bogus=3", "a.jpg"}, "unknown option --bogus"},
        {{"-b", "a.jpg"}, "unknown option -b"},
        // A list text that starts with a minus sign is the value, not an option.
        {{"--ops", "-2,0,-2,-2;", "a.jpg"}, "--ops"},
        {{"--ops=-1,0,10,10;", "a.jpg"}, "--ops"},
        {{"--ops", "12,40,300,200", "a.jpg"}, "--ops"},
        {{"--ops", "12,40,300;", "a.jpg"}, "--ops"},
        {{"--ops", "12, 40,300,200;", "a.jpg"}, "--ops"},
        {{"--ops", "012,40,300,200;", "a.jpg"}, "--ops"},
        {{"--ops", "12,40,300,200;;", "a.jpg"}, "--ops"},
        {{"--ops", "99999999999,0,1,1;", "a.jpg"}, "--ops"},
        {{"--ops", "", "a.jpg"}, "--ops"},
        {{"--ops", "0,0,-5,-5;", "a.jpg"}, "--ops"},
        {{"--ops", "1,0,-2,-2;", "a.jpg"}, "--ops"},
        {{"--ops", "640,480,-1,-2;", "a.jpg"}, "--ops"},
        {{"--ops", "0,0,0,10;", "a.jpg"}, "--ops"},
        // Sizes the editor cannot make: a crop side below 8, a scale side outside 8..4000.
        {{"--ops", "0,0,7,10;", "a.jpg"}, "--ops"},
        {{"--ops", "7,100,-1,-1;", "a.jpg"}, "--ops"},
        {{"--ops", "4001,100,-1,-1;", "a.jpg"}, "--ops"},
        {{}, "no picture"},
        {{"--negative"}, "no picture"},
        {{"--output", "o.jpg", "a.jpg", "b.jpg"}, "exactly one"},
        {{"--output", "o.jpg", "--output-dir", "d", "a.jpg"}, "exclude"},
    };
    for (const Case& c : cases) {
        CliOptions o;
        std::string error;
        // One row has no arguments at all, so args[0] may not be read without this check.
        const std::string shown = c.args.empty() ? "(nothing)" : c.args[0];
        EXPECT_EQ(parse(c.args, o, error), ParseOutcome::UsageError) << shown;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << shown << ": " << error;
    }
}

TEST(CliOptions, HelpWinsOverEverythingButMalformedOptions)
{
    CliOptions o;
    std::string error;
    EXPECT_EQ(parse({"--help"}, o, error), ParseOutcome::Help);
    // 999 is out of range, yet help is still given: a bad value does not stop --help, whereas the
    // unknown option in the next call does, even though it also stands before --help.
    EXPECT_EQ(parse({"--brightness", "999", "--help"}, o, error), ParseOutcome::Help);
    EXPECT_EQ(parse({"--bogus", "--help"}, o, error), ParseOutcome::UsageError);
    // Only a few words are looked for, among them flip-rotate=, the spelling with an equals sign
    // that a record file uses.
    const std::string usage = usageText();
    for (const char* word : {"--brightness", "--ops", "--record", "--no-limits", "flip-rotate="})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(CliOptions, ShortHelpAndVersionStopBeforeTheRun)
{
    struct Case
    {
        std::vector<std::string> args;
        ParseOutcome outcome;
    };
    // Help beats version even when it comes later. The row with a missing record file must still
    // give Version, so a failure to read that file must not be reported first; without --version
    // such a file is a usage error, as the last test shows. After -- both words are plain picture
    // names.
    const Case cases[] = {
        {{"-h"}, ParseOutcome::Help},
        {{"--version"}, ParseOutcome::Version},
        {{"a.jpg", "--version", "-h"}, ParseOutcome::Help},
        {{"--brightness", "999", "--version"}, ParseOutcome::Version},
        {{"--record", "/missing/edit.txt", "--version"}, ParseOutcome::Version},
        {{"--version=1"}, ParseOutcome::UsageError},
        {{"-v"}, ParseOutcome::UsageError},
        {{"--", "-h", "--version"}, ParseOutcome::Run}, // pictures of those names
    };
    for (const Case& c : cases) {
        CliOptions o;
        std::string error;
        EXPECT_EQ(parse(c.args, o, error), c.outcome) << c.args.back() << ": " << error;
    }
}

TEST(RecordFile, ReadsEveryFieldAndKeepsDefaultsForMissingOnes)
{
    LuStdSettings full;
    std::string error;
    // The text mixes the forms a hand-edited file may have: a comment, an empty line, a line
    // ending in \r\n, spaces around a name and its value, and a last line without a newline.
    ASSERT_TRUE(parseRecordText("# an edit\n"
                                "path=/pics/a b.jpg\n"
                                "format=rgb565\n"
                                "white-balance=1\n"
                                "auto-levels=1\r\n"
                                "  brightness = 120 \n"
                                "\n"
                                "gamma=10\n"
                                "contrast=190\n"
                                "saturation=0\n"
                                "negative=1\n"
                                "flip-rotate=5\n"
                                "ops=12,40,300,200;0,0,-2,-2;",
                                full, error))
        << error;
    // The space inside the path has to stay, although spaces around the brightness value are
    // dropped.
    EXPECT_EQ(full.mPath.ToUtf8(), "/pics/a b.jpg");
    EXPECT_EQ(full.mPixelFormat, 1);
    EXPECT_TRUE(full.mWhiteBalance && full.mAuto && full.mNegative);
    EXPECT_EQ(full.mBrightness, 120);
    EXPECT_EQ(full.mGamma, 10);
    EXPECT_EQ(full.mContrast, 190);
    EXPECT_EQ(full.mSaturation, 0);
    EXPECT_EQ(full.mFlipRotate, 5);
    EXPECT_EQ(entries(full).size(), 2u);

    // A record that names one field must equal a default record with that field set. The neutral
    // values differ between fields: brightness rests at 100 but gamma at 50, so a shared default
    // would fail here.
    LuStdSettings partial;
    ASSERT_TRUE(parseRecordText("saturation=150\n", partial, error)) << error;
    LuStdSettings expected;
    expected.mSaturation = 150;
    // Compares the filters that the two records ask for, which catches a field that parsing
    // changed without being told to.
    EXPECT_EQ(partial.filterIDsToUse(), expected.filterIDsToUse());
    EXPECT_EQ(partial.mBrightness, 100);
    EXPECT_EQ(partial.mGamma, 50);
    EXPECT_EQ(partial.mPixelFormat, 2);
    EXPECT_TRUE(partial.mPath.IsEmpty());
}

TEST(RecordFile, RefusesGarbageWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"brightness 120\n", "line 1: expected field=value"},
        {"gamma=50\nbrightnes=120\n", "line 2: unknown field 'brightnes'"},
        {"gamma=50\ngamma=60\n", "line 2: field 'gamma' given twice"},
        {"brightness=201\n", "line 1: invalid value for brightness"},
        {"negative=yes\n", "invalid value for negative"},
        {"flip-rotate=7\n", "invalid value for flip-rotate"},
        {"ops=1,2,3\n", "invalid value for ops"},
        {"path=\n", "invalid value for path"},
        {"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", "line 1"},
    };
    for (const Case& c : cases) {
        LuStdSettings record;
        std::string error;
        EXPECT_FALSE(parseRecordText(c.text, record, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(RecordFile, OptionsOverrideTheFileAndUnreadableFilesAreUsageErrors)
{
    TempDir dir;
    const std::string record =
        dir.write("edit.txt", "path=/pics/a.jpg\nbrightness=120\ngamma=70\n");
    CliOptions o;
    std::string error;
    // --brightness stands before --record and still wins with 150 over the file's 120, so the
    // result does not depend on the order of the two. Gamma, which the command line leaves alone,
    // comes from the file.
    ASSERT_EQ(parse({"--brightness", "150", "--record", record}, o, error), ParseOutcome::Run)
        << error;
    EXPECT_EQ(o.record.mBrightness, 150);
    EXPECT_EQ(o.record.mGamma, 70);
    // With no picture on the command line, the record's path becomes the picture to work on.
    EXPECT_EQ(o.pictures, std::vector<std::string>{"/pics/a.jpg"});

    // The same options object is used again, so the exact match below needs both that b.jpg
    // replaces the record's path and that nothing is left from the parse before.
    ASSERT_EQ(parse({"--record=" + record, "b.jpg"}, o, error), ParseOutcome::Run) << error;
    EXPECT_EQ(o.pictures, std::vector<std::string>{"b.jpg"});

    const std::string bad = dir.write("bad.txt", "brightness=120\ncontrast=-3\n");
    for (const std::string& file : {dir.file("missing.txt"), dir.path(), bad}) {
        EXPECT_EQ(parse({"--record", file, "a.jpg"}, o, error), ParseOutcome::UsageError) << file;
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    // Giving --record twice is refused even when both name the same readable file.
    EXPECT_EQ(parse({"--record", record, "--record", record}, o, error), ParseOutcome::UsageError);
}
