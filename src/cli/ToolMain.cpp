#include "cli/ToolMain.h"

#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"

#include "platform/base/ArrayList.h"
#include "platform/content/ContentManager.h"
#include "platform/io/VirtualFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace LuCli {

namespace {

constexpr int EXIT_ALL_SAVED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The provider named when a saved picture is registered as content.
constexpr const char* kResourceTexts = "IDS_FUNC_PROVIDER=verbelo-cli\n";

// The tool keeps the editor's state out of reach: its registry and content database live in a
// folder of its own for the run, removed at the end, beside the few resource texts the
// application object reads when it starts.
class RunStateDir
{
public:
    RunStateDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/verbelo-cli-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        mPath = pattern;
        std::error_code ec;
        std::filesystem::create_directories(resourceDir() + "/strings", ec);
        std::ofstream(resourceDir() + "/strings/en.txt") << kResourceTexts;
    }
    ~RunStateDir()
    {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    RunStateDir(const RunStateDir&) = delete;
    RunStateDir& operator=(const RunStateDir&) = delete;
    const std::string& path() const { return mPath; }
    std::string resourceDir() const { return mPath + "/Res"; }

private:
    std::string mPath;
};

int usageError(const std::string& message)
{
    std::fprintf(stderr, "verbelo-cli: %s\nTry 'verbelo-cli --help'.\n", message.c_str());
    return EXIT_USAGE;
}

int defaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? int(cores) : 1;
}

} // namespace

int runTool(int argc, char** argv)
{
    CliOptions options;
    std::string error;
    switch (parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case ParseOutcome::Help:
        std::fputs(usageText().c_str(), stdout);
        return EXIT_ALL_SAVED;
    case ParseOutcome::UsageError:
        return usageError(error);
    case ParseOutcome::Run:
        break;
    }

    CliApplication::Run run;
    run.plan.record = options.record;
    run.plan.png = options.png;
    run.plan.noLimits = options.noLimits;
    run.target = OutputTarget{options.output, options.outputDir, options.png};
    run.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    run.showProgress = ProgressLine::standardErrorIsTerminal();
    std::error_code ec;
    for (const std::string& picture : options.pictures)
        run.pictures.push_back(std::filesystem::absolute(picture, ec).lexically_normal().string());
    if (!options.outputDir.empty()) {
        std::filesystem::create_directories(options.outputDir, ec);
        if (!std::filesystem::is_directory(options.outputDir)) {
            std::fprintf(stderr, "verbelo-cli: cannot make the folder %s\n",
                         options.outputDir.c_str());
            return EXIT_SOME_FAILED;
        }
    }

    RunStateDir state;
    if (state.path().empty()) {
        std::fputs("verbelo-cli: cannot make a temporary folder\n", stderr);
        return EXIT_SOME_FAILED;
    }
    // The tool works on real paths; only its own texts sit under the mounted /Res.
    Osp::Io::VirtualFolders::SetIdentity(true);
    Osp::Io::VirtualFolders::Mount("/Res", state.resourceDir());
    Osp::Io::VirtualFolders::SetStateDir(state.path());
    // The run's content database is removed with its folder, so its writes need not wait
    // for the disk; the pictures themselves are still synced.
    Osp::Content::ContentManager::SetDurable(false);
    Osp::App::Application::Settings().registryFile = state.path() + "/registry.sqlite";

    // Only the program's name reaches the Qt application, so that no picture name is taken
    // for one of Qt's own options.
    Osp::Base::Collection::ArrayList args;
    args.Construct(1);
    Osp::Base::String programName(argv[0]);
    args.Add(&programName);
    CliApplication::SetRun(&run);
    const auto executed = Osp::App::Application::Execute(&CliApplication::CreateInstance, &args);
    CliApplication::SetRun(nullptr);
    args.RemoveAll(false);

    if (!run.started || executed != 0) return EXIT_SOME_FAILED;
    const int total = int(run.pictures.size());
    if (run.saved == total) return EXIT_ALL_SAVED;
    return EXIT_SOME_FAILED;
}

} // namespace LuCli
