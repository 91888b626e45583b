// Runs the built verbelo-cli on damaged pictures and into folders that refuse the result, and
// checks that each message names the picture and the cause.
#include "cli/SamplePicture.h"

#include "ToolSteps.h"
#include "support/EventLoop.h"
#include "support/RealPaths.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tool as a child process; `inChild` runs after the fork, before the tool starts (a
// limit, another user). Output goes through files, so a large one never blocks the child.
ToolRun runTool(const std::vector<std::string>& args, const TempDir& dir,
                const std::function<void()>& inChild = {})
{
    const std::string out = dir.file(".out"), err = dir.file(".err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>("verbelo-cli")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(toolPath().c_str(), argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class VerbeloCliFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventLoop::Ensure();
        ASSERT_TRUE(fs::exists(toolPath())) << toolPath();
    }

    std::string sample(const std::string& name, int w, int h)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(LuCli::writeSampleJpeg(path.c_str(), Osp::Graphics::Dimension(w, h), "city"), 0u);
        return path;
    }

    const RealPaths realPaths;
    TempDir dir;
};

} // namespace

// A JPEG cut short decodes as far as it goes: saved with a warning that names the damage, or
// failed under --strict, in both decoding modes alike.
TEST_F(VerbeloCliFaults, ACutJpegWarnsAndFailsUnderStrict)
{
    REQUIRE_TESTDATA();
    const std::string whole = readAll(TestData::Path("photos/Autumn-2560x1600.jpg"));
    ASSERT_GT(whole.size(), 200000u);
    const std::string cut = dir.write("cut.jpg", whole.substr(0, 200000));
    const std::string damage = cut + ": warning: damaged picture: Premature end of JPEG file";
    const std::string refusal = cut + ": damaged picture: Premature end of JPEG file";
    struct Case
    {
        std::vector<std::string> options;
        int status;
        const std::string& message;
    };
    const Case cases[] = {
        {{}, 0, damage},
        {{"--no-limits"}, 0, damage},
        {{"--strict"}, 1, refusal},
        {{"--strict", "--no-limits"}, 1, refusal},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--output-dir", dir.file("out"), cut});
        const std::string label = c.options.empty() ? "plain" : c.options.front();
        const std::size_t before =
            fs::exists(dir.file("out"))
                ? std::size_t(std::distance(fs::directory_iterator(dir.file("out")), {}))
                : 0;
        const ToolRun run = runTool(args, dir);
        EXPECT_EQ(run.status, c.status) << label << ": " << run.err;
        EXPECT_TRUE(has(run.err, c.message)) << label << ": " << run.err;
        const std::size_t after = std::distance(fs::directory_iterator(dir.file("out")), {});
        EXPECT_EQ(after, before + (c.status == 0 ? 1 : 0)) << label;
    }
}

// What libpng says about the damaged PNGs, its warnings and its errors, reaches standard error
// only inside the tool's own lines, each of which names its picture; every line is the tool's.
TEST_F(VerbeloCliFaults, LibraryMessagesNeverReachStandardErrorRaw)
{
    REQUIRE_TESTDATA();
    std::vector<std::string> args = {"--no-limits", "--output-dir", dir.file("out")};
    const std::vector<std::string> files = TestData::FilesIn("corrupt/png");
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun run = runTool(args, dir);
    ASSERT_NE(run.status, -1);
    std::istringstream lines(run.err);
    int warnings = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("libpng", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("verbelo-cli: ", 0), 0u) << line;
        warnings += has(line, ": warning: damaged picture: libpng");
    }
    EXPECT_GT(warnings, 0) << run.err;
}

// Each reason a result cannot be written, on a folder prepared for it.
TEST_F(VerbeloCliFaults, ASaveFailureNamesItsCause)
{
    const std::string picture = sample("p.jpg", 901, 601);
    dir.write("taken.jpg", "x");
    dir.write("file", "x");
    fs::create_directory(dir.file("locked"));
    // Another user may enter the folders but write into none of them but the temporary one.
    for (const fs::path& p : {fs::path(dir.path()), fs::path(dir.file("locked"))})
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                               fs::perms::group_read | fs::perms::others_read);
    fs::permissions(picture, fs::perms::all & ~fs::perms::others_write);
    fs::create_directory(dir.file("tmp"));
    fs::permissions(dir.file("tmp"), fs::perms::all);
    const std::string tmp = dir.file("tmp");
    const auto asNobody = [tmp] {
        setenv("TMPDIR", tmp.c_str(), 1);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    };
    const auto smallFiles = [] {
        // Room for the run's own small files, not for the picture.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    struct Case
    {
        const char* output;
        std::function<void()> inChild;
        const char* cause;
    };
    const Case cases[] = {
        {"taken.jpg", {}, "exists"},
        {"file/x.jpg", {}, "not a folder"},
        {"missing/x.jpg", {}, "missing folder"},
        {"locked/x.jpg", asNobody, "permission denied"},
        {"big.jpg", smallFiles, "file too large"},
    };
    for (const Case& c : cases) {
        const std::string output = dir.file(c.output);
        const ToolRun run = runTool({"--output", output, picture}, dir, c.inChild);
        EXPECT_EQ(run.status, 1) << c.output << ": " << run.err;
        EXPECT_TRUE(has(run.err, picture + ": could not be saved to " + output + ": " + c.cause))
            << c.output << ": " << run.err;
    }
    EXPECT_EQ(readAll(dir.file("taken.jpg")), "x");
    EXPECT_FALSE(fs::exists(dir.file("big.jpg")));
    EXPECT_TRUE(fs::is_empty(dir.file("locked")));

    const ToolRun inTheWay = runTool({"--output-dir", dir.file("file/sub"), picture}, dir);
    EXPECT_EQ(inTheWay.status, 1);
    EXPECT_TRUE(has(inTheWay.err, "cannot make the folder " + dir.file("file/sub") + ": "))
        << inTheWay.err;
}

// A refused operation says which it was and the size it did not fit; a binary record file
// is refused without its bytes.
TEST_F(VerbeloCliFaults, RefusalsSayWhy)
{
    const std::string picture = sample("p.jpg", 801, 601);
    ToolRun run = runTool({"--ops", "8,8,100,100;700,0,200,100;", picture}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, picture + ": crop 700,0,200,100 lies outside 100 x 100")) << run.err;

    run = runTool({"--ops", "700,0,200,100;", "--no-limits", picture}, dir);
    EXPECT_TRUE(has(run.err, picture + ": crop 700,0,200,100 lies outside 801 x 601")) << run.err;

    const std::string record = dir.write("edit.bin", std::string("\xff\xfe\x01=1\n", 6));
    run = runTool({"--record", record, picture}, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(has(run.err, record + " is not a text file")) << run.err;
    EXPECT_FALSE(has(run.err, "\xff")) << run.err;

    if (geteuid() != 0) GTEST_SKIP() << "an unreadable picture needs another user";
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(picture, fs::perms::owner_read | fs::perms::owner_write);
    run = runTool({"--output", dir.file("out.jpg"), picture}, dir, [] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    });
    EXPECT_TRUE(has(run.err, picture + ": cannot be read: permission denied")) << run.err;
}

// A name in Latin-1 reaches the file system and the printed lines with its bytes unchanged.
TEST_F(VerbeloCliFaults, ANameThatIsNotUtf8KeepsItsBytes)
{
    const std::string picture = sample("n\xe9.jpg", 47, 33);
    ToolRun run = runTool({picture}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string saved = dir.file("n\xe9 (1).jpg");
    EXPECT_EQ(run.out, saved + "\n");
    EXPECT_GT(fs::file_size(saved), 0u);

    const std::string refused = dir.file("d\xe9/x.jpg");
    run = runTool({"--output", refused, picture}, dir);
    EXPECT_TRUE(has(run.err, picture + ": could not be saved to " + refused + ": missing folder"))
        << run.err;
}
