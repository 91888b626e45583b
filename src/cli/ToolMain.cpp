#include "cli/ToolMain.h"
#include "cli/StderrFilter.h"

#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"

#include "platform/base/ArrayList.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/RowBands.h"
#include "platform/io/VirtualFolders.h"

#include "VerbeloVersion.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace LuCli {

namespace {

// Blocks from this size on are mapped one by one: every picture, no small object.
constexpr std::size_t kPictureMapThreshold = 256 * 1024;

constexpr int EXIT_ALL_SAVED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The provider named when a saved picture is registered as content.
constexpr const char* kResourceTexts = "IDS_FUNC_PROVIDER=verbelo-cli\n";

int usageError(const std::string& message)
{
    std::fprintf(stderr, "verbelo-cli: %s\nTry 'verbelo-cli --help'.\n", message.c_str());
    return EXIT_USAGE;
}

// Half of the machine's memory: the rest stays for the system and other programs.
std::uint64_t defaultMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
}

int defaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? int(cores) : 1;
}

} // namespace

int runTool(int argc, char** argv)
{
    // Pictures come from the system and go back to it when freed. With the allocator's own
    // moving threshold, a freed picture stays in its worker thread's heap, and the run's
    // resident memory grows by one picture per worker whatever the budget.
    mallopt(M_MMAP_THRESHOLD, int(kPictureMapThreshold));
    CliOptions options;
    std::string error;
    switch (parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case ParseOutcome::Help:
        std::fputs(usageText().c_str(), stdout);
        return EXIT_ALL_SAVED;
    case ParseOutcome::Version:
        std::printf("verbelo-cli %s\n", kVerbeloVersion);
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
    run.plan.exactOutput = !options.output.empty();
    run.plan.memoryBytes = options.memory > 0 ? options.memory : defaultMemory();
    run.plan.strict = options.strict;
    run.plan.stripMetadata = options.stripMetadata;
    run.plan.fit = options.fit;
    // The helpers beside each picture's own worker share the rows of whatever runs.
    if (options.threads > 0) Osp::Graphics::SetBandHelpers(options.threads - 1);
    run.target = OutputTarget{options.output, options.outputDir, options.png};
    run.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    run.showProgress = ProgressLine::standardErrorIsTerminal();
    std::error_code ec;
    for (const std::string& picture : options.pictures)
        run.pictures.push_back(std::filesystem::absolute(picture, ec).lexically_normal().string());
    if (!options.outputDir.empty()) {
        std::filesystem::create_directories(options.outputDir, ec);
        if (!std::filesystem::is_directory(options.outputDir)) {
            // Something that is not a folder stands on the path, or the system said why.
            const std::string why = ec ? ec.message() : "not a folder";
            std::fprintf(stderr, "verbelo-cli: cannot make the folder %s: %s\n",
                         options.outputDir.c_str(), why.c_str());
            return EXIT_SOME_FAILED;
        }
    }

    // The tool works on real paths and keeps away from the editor's state: its registry,
    // content database and texts live in memory, so a run leaves nothing behind, even when
    // it is killed, and needs no room in the temporary folder.
    Osp::Io::VirtualFolders::SetIdentity(true);
    Osp::Content::ContentManager::SetInMemory(true);
    Osp::App::Application::Settings().registryInMemory = true;
    Osp::App::Application::Settings().resourceTexts = kResourceTexts;

    // Only the program's name reaches the Qt application, so that no picture name is taken
    // for one of Qt's own options.
    Osp::Base::Collection::ArrayList args;
    args.Construct(1);
    Osp::Base::String programName(argv[0]);
    args.Add(&programName);
    CliApplication::SetRun(&run);
    auto executed = Osp::Base::E_SUCCESS;
    {
        const StderrFilter filter;
        executed = Osp::App::Application::Execute(&CliApplication::CreateInstance, &args);
    }
    CliApplication::SetRun(nullptr);
    args.RemoveAll(false);

    if (!run.started || executed != 0) return EXIT_SOME_FAILED;
    const int total = int(run.pictures.size());
    if (run.saved == total) return EXIT_ALL_SAVED;
    return EXIT_SOME_FAILED;
}

} // namespace LuCli
