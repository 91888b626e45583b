// verbelo-cli under load: the memory budget of a run, and runs that write into one folder at
// once. Each run is a real process; its peak memory is the kernel's count for that child.
#include "cli/SamplePicture.h"

#include "ToolSteps.h"
#include "support/EventLoop.h"
#include "support/RealPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Child
{
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

// Starts the tool with its standard output and error in files of the folder.
Child spawnTool(const std::vector<std::string>& args, const TempDir& dir, const std::string& tag)
{
    Child child;
    child.outPath = dir.file(tag + ".out");
    child.errPath = dir.file(tag + ".err");
    const std::string tool = toolPath();
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&child.pid, tool.c_str(), &files, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

struct Finished
{
    int status = -1;
    std::uint64_t peakBytes = 0; // the child's maximum resident set
    std::string out;
    std::string err;
};

Finished waitFor(const Child& child)
{
    Finished f;
    int status = 0;
    rusage usage{};
    if (child.pid < 0 || wait4(child.pid, &status, 0, &usage) != child.pid) return f;
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    f.peakBytes = std::uint64_t(usage.ru_maxrss) * 1024;
    f.out = readAll(child.outPath);
    f.err = readAll(child.errPath);
    return f;
}

// A small JPEG whose frame header declares `side` × `side`: the decoder allocates the whole
// declared picture and finds data for a corner of it.
std::string declaringJpeg(const TempDir& dir, const std::string& name, int side)
{
    const std::string path = dir.file(name);
    EXPECT_EQ(LuCli::writeSampleJpeg(path.c_str(), Osp::Graphics::Dimension(47, 33)), 0u);
    std::string bytes = readAll(path);
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF || (marker != 0xC0 && marker != 0xC2))
            continue;
        bytes[i + 5] = char(side >> 8); // height, then width, big-endian
        bytes[i + 6] = char(side & 0xFF);
        bytes[i + 7] = char(side >> 8);
        bytes[i + 8] = char(side & 0xFF);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    ADD_FAILURE() << "no frame header in " << path;
    return path;
}

class VerbeloCliLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventLoop::Ensure();
        ASSERT_TRUE(fs::exists(toolPath())) << toolPath();
    }

    std::string sample(const std::string& name)
    {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_EQ(LuCli::writeSampleJpeg(path.c_str(), Osp::Graphics::Dimension(47, 33)), 0u);
        return path;
    }

    Finished run(const std::vector<std::string>& args, const std::string& tag)
    {
        return waitFor(spawnTool(args, dir, tag));
    }

    const RealPaths realPaths;
    TempDir dir;
};

} // namespace

// The two heavy batches: pictures scaled up far beyond their files, and small files that
// declare a large picture. Six jobs at once would need several budgets; with the budget they
// take turns, so the peak stays within what the tool needs for one tiny picture plus the budget.
TEST_F(VerbeloCliLoad, AHeavyBatchStaysWithinItsMemoryBudget)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const Finished idle = run({"--output-dir", dir.file("idle"), sample("tiny.jpg")}, "idle");
    ASSERT_EQ(idle.status, 0) << idle.err;

    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        bool declaring;
    };
    const Case cases[] = {
        {"scaled", {"--no-limits", "--ops", "1536,1536,-1,-1;"}, false},
        {"declaring", {"--no-limits"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--jobs",       "6",
                                         "--memory",     "32M",
                                         "--output-dir", dir.file(std::string("out-") + c.name)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (int i = 0; i < 6; ++i) {
            const std::string name = std::string(c.name) + std::to_string(i) + ".jpg";
            args.push_back(c.declaring ? declaringJpeg(dir, name, 1536) : sample(name));
        }
        const Finished f = run(args, c.name);
        EXPECT_EQ(f.status, 0) << c.name << ": " << f.err;
        EXPECT_EQ(linesOf(f.out).size(), 6u) << c.name << ": " << f.err;
        // A sanitizer's shadow memory and quarantine are not the tool's: the peak means nothing
        // there.
        if (kSanitized) continue;
        EXPECT_LE(f.peakBytes, idle.peakBytes + 32 * kMiB)
            << c.name << ": peak " << f.peakBytes / kMiB << " MiB, idle " << idle.peakBytes / kMiB
            << " MiB, budget 32 MiB";
    }

    // One picture that needs more than the whole budget fails at once instead of waiting.
    const std::string huge = declaringJpeg(dir, "huge.jpg", 4096);
    const std::string small = sample("small.jpg");
    const Finished f =
        run({"--memory", "32M", "--no-limits", "--output-dir", dir.file("out-huge"), huge, small},
            "huge");
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find(huge + ": out of memory"), std::string::npos) << f.err;
    EXPECT_EQ(linesOf(f.out), std::vector<std::string>{dir.file("out-huge/small.jpg")}) << f.err;
}

// Two runs publishing pictures of one name into one folder at once: each picture is saved under
// a name of its own, none is lost or replaced, and each run reports the names it wrote.
TEST_F(VerbeloCliLoad, TwoRunsIntoOneFolderKeepEveryPicture)
{
    constexpr int kPerRun = 12;
    std::vector<std::string> pictures;
    for (int i = 0; i < kPerRun; ++i)
        pictures.push_back(sample("in" + std::to_string(i) + "/photo.jpg"));
    const std::string out = dir.file("out");
    fs::create_directories(out);
    std::vector<Child> children;
    for (const char* tag : {"a", "b"}) {
        std::vector<std::string> args = {"--jobs", "4", "--output-dir", out};
        args.insert(args.end(), pictures.begin(), pictures.end());
        children.push_back(spawnTool(args, dir, tag));
    }
    std::set<std::string> reported;
    for (const Child& child : children) {
        const Finished f = waitFor(child);
        EXPECT_EQ(f.status, 0) << f.err;
        const std::vector<std::string> written = linesOf(f.out);
        EXPECT_EQ(written.size(), std::size_t(kPerRun)) << f.err;
        reported.insert(written.begin(), written.end());
    }
    EXPECT_EQ(reported.size(), std::size_t(2 * kPerRun));
    std::set<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(out)) inFolder.insert(entry.path().string());
    EXPECT_EQ(inFolder, reported);
}
