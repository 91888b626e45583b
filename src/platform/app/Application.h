// The application object and its main event loop.
//
// Execute makes the one instance through the factory, opens the registry and the resources,
// calls OnAppInitializing, runs the main loop until Terminate or a termination signal
// (SIGTERM, SIGINT, SIGHUP: they only wake the loop, which then ends in order, after
// OnTerminationRequested for the first), calls
// OnAppTerminating and saves nothing itself (the program saves its settings there). SIGXFSZ is
// ignored, so that a write past the file size limit fails instead of ending the program.
//
// Without a screen host the loop is Qt's core loop (the process's Qt application object when
// it has one already); the screen layer installs its host (ApplicationHost) before Execute so
// that the same program gets its window and frame. Execute takes the installed host and
// destroys it at its end: each run installs its own.
//
// The registry is Settings().registryFile, or registry.sqlite in the state folder (created
// when missing), or one in memory; the texts are /Res/strings/en.txt or the settings' own. When
// either cannot be opened, Execute says so on the standard error and fails without calling the
// program. OnAppTerminating runs only after a successful OnAppInitializing.
//
// Threads: everything here runs on the main thread except SendUserEvent (any thread).
#pragma once

#include "platform/app/AppRegistry.h"
#include "platform/app/AppResource.h"
#include "platform/base/IList.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/base/runtime/UserEventReceiver.h"

#include <memory>
#include <string>

namespace Osp::Ui::Controls {
class Frame;
}

namespace Osp::App {

enum BatteryLevel
{
    BATTERY_FULL,
    BATTERY_HIGH,
    BATTERY_LOW,
    BATTERY_CRITICAL,
    BATTERY_EMPTY,
};

class Application;
using ApplicationInstanceFactory = Application* (*)();

// What runs the main loop: the core loop by default, the desktop window when the screen layer
// installs one.
class ApplicationHost
{
public:
    virtual ~ApplicationHost() = default;
    virtual bool Init(int& argc, char** argv) = 0; // makes the Qt application object
    virtual bool Show() { return true; }           // after OnAppInitializing succeeded
    virtual int Run() = 0;                         // the main loop, until Quit
    virtual void Quit() = 0;
    virtual void Shutdown() {} // after OnAppTerminating, before the Qt application goes
    // The application's frame; a host without a screen has none.
    virtual Ui::Controls::Frame* GetFrame() const { return nullptr; }
};

struct ApplicationSettings
{
    std::string registryFile; // empty: <state>/registry.sqlite
    // For a program that leaves nothing on disk (the command-line tool): the registry lives in
    // memory for the run, and the texts are these lines of a strings file instead of
    // /Res/strings/en.txt.
    bool registryInMemory = false;
    std::string resourceTexts;
};

class Application : public Base::Object, public Base::Runtime::UserEventReceiver
{
public:
    Application();
    ~Application() override;

    static Application* GetInstance();

    // Runs the program; `args` stays the caller's. Returns 0 after an orderly end, non-zero
    // when initialising failed.
    static Base::result Execute(ApplicationInstanceFactory factory, Base::Collection::IList* args,
                                int attribute = 1);
    static void SetHost(std::unique_ptr<ApplicationHost> host);
    static ApplicationSettings& Settings();

    AppRegistry* GetAppRegistry() const;
    // The installed host's frame, or null without a screen.
    Ui::Controls::Frame* GetAppFrame() const;
    AppResource* GetAppResource() const;
    // Ends the main loop after the current callback (also when called before the loop runs);
    // events the loop has already taken up may still arrive first. E_INVALID_STATE outside
    // Execute.
    Base::result Terminate();

    virtual bool OnAppInitializing(AppRegistry& registry) = 0;
    virtual bool OnAppTerminating(AppRegistry& registry, bool urgentTermination = false) = 0;
    // The first termination signal of a run: the default ends the main loop (Terminate). A
    // program that finishes its work in hand first overrides it and calls Terminate itself;
    // every later signal ends the loop at once all the same.
    virtual void OnTerminationRequested() { Terminate(); }
    virtual void OnForeground() {}
    virtual void OnBackground() {}
    virtual void OnLowMemory() {}
    virtual void OnBatteryLevelChanged(BatteryLevel) {}
    // The desktop asks the program to open a picture: one named on its command line (after
    // OnAppInitializing) or dropped on its window. `path` is the picture's virtual path, empty
    // when the file lies outside the program's folders. The default does nothing.
    virtual void OnOpenRequested(const Base::String& path) { (void)path; }
    void OnUserEventReceivedN(Base::Runtime::RequestId requestId,
                              Base::Collection::IList* args) override;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::App
