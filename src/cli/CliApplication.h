// verbelo-cli as a platform application: the main loop of Application::Execute (the
// screenless host) carries the workers' answers; the application begins the batch when it
// starts and ends the loop when the last picture is done.
//
// The run's settings come in through `Run` before Execute, because the platform makes the
// application object through a factory without arguments. The tool sets identity mode before
// Execute, so that every path it handles is a real one.
#pragma once

#include "cli/BatchRunner.h"

#include "platform/app/Application.h"

#include <memory>
#include <string>
#include <vector>

namespace LuCli {

class CliApplication : public Osp::App::Application
{
public:
    struct Run
    {
        JobPlan plan;
        OutputTarget target;
        std::vector<std::string> pictures; // absolute
        int jobs = 1;
        bool showProgress = false;
        // Filled in by the application.
        bool started = false;
        int saved = 0;
    };

    // The run the next application object carries out; it must outlive Execute.
    static void SetRun(Run* run);
    static Osp::App::Application* CreateInstance();

    bool OnAppInitializing(Osp::App::AppRegistry& registry) override;
    bool OnAppTerminating(Osp::App::AppRegistry& registry, bool urgentTermination) override;
    // Stops the batch, so that saves under way are still reported; the run ends after them.
    void OnTerminationRequested() override;

private:
    Run* mRun = nullptr;
    std::unique_ptr<BatchRunner> mRunner;
};

} // namespace LuCli
