// Stops the built verbelo-cli with real signals while it works, and kills it outright, and
// checks what it reports and what it leaves behind.
#include "cli/SamplePicture.h"

#include "ToolSteps.h"
#include "support/EventLoop.h"
#include "support/RealPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A process as /proc sees it: whether it has ended (not yet reaped), and the CPU seconds it
// has used so far.
struct ProcState
{
    bool ended = true;
    double cpu = 0;
};

ProcState procStateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    ProcState state;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 3) state.ended = field == "Z";
        if (n >= 14) ticks += std::stol(field);
    }
    state.cpu = double(ticks) / double(sysconf(_SC_CLK_TCK));
    return state;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// The tool as a child process: its standard output read line by line through a pipe, its
// standard error in a file, and at the end its status and CPU time from wait4.
class ToolProcess
{
public:
    ToolProcess(const std::vector<std::string>& args, const std::string& errFile,
                const std::string& tmpDir)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        mOut = out[0];
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
        env.push_back("TMPDIR=" + tmpDir);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string exe = toolPath();
        std::vector<std::string> argStore = {exe};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&mPid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
    }
    ~ToolProcess()
    {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOut >= 0) close(mOut);
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    pid_t pid() const { return mPid; }

    // Reads standard output until a whole line has come (true) or it ends or time runs out.
    bool waitForLine(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (mText.find('\n') == std::string::npos) {
            if (Clock::now() >= deadline || !readSome(50)) return false;
        }
        return true;
    }

    // Waits until the process has used `cpu` seconds of CPU or has ended, or `timeoutMs` has
    // passed; the CPU seconds used by then.
    double waitForCpu(double cpu, int timeoutMs) const
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        ProcState state = procStateOf(mPid);
        while (Clock::now() < deadline && !state.ended && state.cpu < cpu) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state = procStateOf(mPid);
        }
        return state.cpu;
    }

    // Reads the rest of standard output and reaps the process; false when it had not ended
    // within `timeoutMs` (it is then killed).
    bool finish(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline && readSome(50)) {
        }
        int status = 0;
        rusage usage{};
        pid_t got = 0;
        while (Clock::now() < deadline && (got = wait4(mPid, &status, WNOHANG, &usage)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (got != mPid) return false;
        mPid = -1;
        mCpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        mSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return true;
    }

    const std::string& out() const { return mText; }
    double cpuSeconds() const { return mCpu; }
    int exitCode() const { return mExitCode; }
    int signal() const { return mSignal; }

private:
    bool readSome(int timeoutMs)
    {
        pollfd p{mOut, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return true; // nothing yet
        char buffer[4096];
        const ssize_t n = read(mOut, buffer, sizeof buffer);
        if (n <= 0) return errno == EINTR && n < 0;
        mText.append(buffer, std::size_t(n));
        return true;
    }

    pid_t mPid = -1;
    int mOut = -1;
    std::string mText;
    double mCpu = 0;
    int mExitCode = -1;
    int mSignal = 0;
};

std::string opsOf(const char* op, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += op;
    return text;
}

class VerbeloCliStop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventLoop::Ensure();
        ASSERT_TRUE(fs::exists(toolPath())) << toolPath();
        fs::create_directories(tmp());
    }

    std::string sample(const std::string& name, int w = 47, int h = 33)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(LuCli::writeSampleJpeg(path.c_str(), Osp::Graphics::Dimension(w, h)), 0u);
        return path;
    }
    std::string tmp() const { return dir.file("tmp"); }
    std::string errFile() const { return dir.file("stderr.txt"); }

    const RealPaths realPaths;
    TempDir dir;
};

} // namespace

// A signal ends the tool at once whatever it is doing: a FIFO named like a picture is refused
// without waiting for a writer, and a list of operations stops between two of them. Without
// that, the FIFO blocks the tool in open for ever, and the list runs to its end first.
TEST_F(VerbeloCliStop, ASignalEndsTheToolWithinASecondOfCpu)
{
    const std::string fifo = dir.file("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = sample("big.jpg", 1201, 901);
    // Uninterrupted, the list takes seconds of CPU after any moment the signal could come.
    const std::string blurs = opsOf("0,0,-2,-2;", 1000);
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int signal;
        const char* said; // on standard error
    };
    const Case cases[] = {
        {"FIFO", {fifo}, SIGTERM, "pipe.jpg: "},
        {"FIFO, full size", {"--no-limits", fifo}, SIGTERM, "pipe.jpg: "},
        {"FIFO before a picture", {"--jobs", "1", "--ops", blurs, fifo, big}, SIGINT, "pipe.jpg: "},
        {"long list", {"--ops", blurs, big}, SIGTERM, "stopped; 0 of 1 pictures saved"},
        {"long list, PNG", {"--png", "--ops", blurs, big}, SIGINT, "stopped; 0 of 1 pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolProcess tool(c.args, errFile(), tmp());
        ASSERT_GT(tool.pid(), 0);
        // Into its work: the list has begun, or the tool waits (the FIFO) or has ended.
        const double before = tool.waitForCpu(0.3, 1000);
        kill(tool.pid(), c.signal);
        ASSERT_TRUE(tool.finish(30000)) << "still running after the signal";
        EXPECT_EQ(tool.signal(), 0);
        EXPECT_EQ(tool.exitCode(), 1);
        EXPECT_LT(tool.cpuSeconds() - before, 1.0);
        EXPECT_NE(readAll(errFile()).find(c.said), std::string::npos) << readAll(errFile());
        EXPECT_FALSE(fs::exists(dir.file("big (1).jpg")));
        EXPECT_FALSE(fs::exists(dir.file("big (1).png")));
    }
}

// A signal in the middle of a batch: every file that reached the folder is printed and counted
// in the closing line, also those whose save was under way when the signal came.
TEST_F(VerbeloCliStop, EverySavedFileIsReportedAfterASignal)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 48; ++i) pictures.push_back(sample("p" + std::to_string(i) + ".jpg"));
    struct Case
    {
        const char* name;
        int signal;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"SIGINT, JPEG", SIGINT, {}},
        {"SIGTERM, JPEG", SIGTERM, {}},
        {"SIGINT, PNG", SIGINT, {"--png"}},
        {"SIGTERM, PNG, one job", SIGTERM, {"--png", "--jobs", "1"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file("out" + std::to_string(run++));
        // Enough work per picture that the batch is still going when the signal comes.
        std::vector<std::string> args = {"--jobs",       "4", "--ops", opsOf("0,0,-2,-2;", 60),
                                         "--output-dir", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), pictures.begin(), pictures.end());
        ToolProcess tool(args, errFile(), tmp());
        ASSERT_GT(tool.pid(), 0);
        ASSERT_TRUE(tool.waitForLine(20000)) << readAll(errFile());
        kill(tool.pid(), c.signal);
        ASSERT_TRUE(tool.finish(30000));
        EXPECT_EQ(tool.exitCode(), 1);
        std::set<std::string> written;
        for (const auto& entry : fs::directory_iterator(out)) written.insert(entry.path().string());
        const std::vector<std::string> printed = linesOf(tool.out());
        EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()), written);
        EXPECT_EQ(printed.size(), written.size());
        EXPECT_LT(written.size(), pictures.size());
        const std::string closing = "stopped; " + std::to_string(written.size()) + " of " +
                                    std::to_string(pictures.size()) + " pictures saved";
        EXPECT_NE(readAll(errFile()).find(closing), std::string::npos) << readAll(errFile());
    }
}

// The tool keeps its state in memory: killed outright, it leaves nothing in the temporary
// folder, and a temporary folder it cannot write to does not fail a run.
TEST_F(VerbeloCliStop, NothingIsLeftInTheTemporaryFolder)
{
    std::vector<std::string> args = {
        "--jobs", "4", "--ops", opsOf("0,0,-2,-2;", 60), "--output-dir", dir.file("out")};
    for (int i = 0; i < 24; ++i) args.push_back(sample("k" + std::to_string(i) + ".jpg"));
    {
        ToolProcess tool(args, errFile(), tmp());
        ASSERT_TRUE(tool.waitForLine(20000)) << readAll(errFile());
        kill(tool.pid(), SIGKILL);
        ASSERT_TRUE(tool.finish(30000));
        EXPECT_EQ(tool.signal(), SIGKILL);
    }
    EXPECT_TRUE(fs::is_empty(tmp())) << fs::directory_iterator(tmp())->path();

    // A file where the temporary folder should be: nothing can be made there.
    const std::string notAFolder = dir.write("tmp-file", "x");
    ToolProcess tool({"--output-dir", dir.file("out2"), sample("t.jpg")}, errFile(), notAFolder);
    ASSERT_TRUE(tool.finish(30000));
    EXPECT_EQ(tool.exitCode(), 0) << readAll(errFile());
    EXPECT_EQ(tool.out(), dir.file("out2/t.jpg") + "\n");
}
