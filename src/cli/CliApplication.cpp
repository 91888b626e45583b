/*
 * Carries one Run through the life cycle of a platform application. SetRun has to come before
 * CreateInstance, which copies the pointer into the new object. OnAppInitializing then builds and
 * starts the runner, and OnAppTerminating writes the saved count back into the same Run.
 */
#include "cli/CliApplication.h"

#include <cstdio>

namespace LuCli {

namespace {

CliApplication::Run* gNextRun = nullptr;

} // namespace

void CliApplication::SetRun(Run* run)
{
    gNextRun = run;
}

Osp::App::Application* CliApplication::CreateInstance()
{
    auto* app = new CliApplication();
    app->mRun = gNextRun;
    return app;
}

bool CliApplication::OnAppInitializing(Osp::App::AppRegistry&)
{
    if (!mRun) return false;
    mRunner =
        std::make_unique<BatchRunner>(mRun->plan, OutputNames(mRun->target), mRun->pictures,
                                      mRun->jobs, mRun->showProgress, [this] { Terminate(); });
    mRun->started = mRunner->start();
    if (!mRun->started) std::fputs("verbelo-cli: cannot start a filter worker\n", stderr);
    return mRun->started;
}

void CliApplication::OnTerminationRequested()
{
    // With a runner the loop ends later, through the callback that calls Terminate once the jobs
    // are idle.
    if (mRunner)
        mRunner->stop();
    else
        Terminate();
}

bool CliApplication::OnAppTerminating(Osp::App::AppRegistry&, bool)
{
    if (mRunner) {
        mRun->saved = mRunner->savedCount();
        if (mRunner->doneCount() < mRunner->total())
            std::fprintf(stderr, "verbelo-cli: stopped; %d of %d pictures saved\n",
                         mRunner->savedCount(), mRunner->total());
        // Finishes the request each worker has in hand and drops the rest.
        mRunner.reset();
    }
    return true;
}

} // namespace LuCli
