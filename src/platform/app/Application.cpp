#include "platform/app/Application.h"
#include "platform/app/TerminationSignals.h"
#include "platform/base/String.h"
#include "platform/io/CheckedDatabase.h"
#include "platform/io/VirtualFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Osp::App {

using Base::result;

namespace {

constexpr const char* PROGRAM_NAME = "verbelo";

// The loop without a screen: Qt's core application, or the one the process already has.
class CoreHost : public ApplicationHost
{
public:
    bool Init(int& argc, char** argv) override
    {
        if (!QCoreApplication::instance()) mApp = std::make_unique<QCoreApplication>(argc, argv);
        return true;
    }
    int Run() override { return QCoreApplication::exec(); }
    void Quit() override { QCoreApplication::quit(); }

private:
    std::unique_ptr<QCoreApplication> mApp;
};

// The program's arguments as C strings for Qt, alive as long as the Qt application is.
class Arguments
{
public:
    explicit Arguments(const Base::Collection::IList* args)
    {
        for (int i = 0; args && i < args->GetCount(); ++i)
            if (const auto* s = dynamic_cast<const Base::String*>(args->GetAt(i)))
                mTexts.push_back(s->ToUtf8());
        if (mTexts.empty()) mTexts.emplace_back(PROGRAM_NAME);
        for (std::string& t : mTexts) mPointers.push_back(t.data());
        mPointers.push_back(nullptr);
        count = int(mTexts.size());
    }
    char** argv() { return mPointers.data(); }

    int count = 0;

private:
    std::vector<std::string> mTexts;
    std::vector<char*> mPointers;
};

std::string registryFile()
{
    if (Application::Settings().registryInMemory) return Io::MemoryDatabaseName("registry.sqlite");
    if (!Application::Settings().registryFile.empty()) return Application::Settings().registryFile;
    std::string state = Io::VirtualFolders::GetStateDir();
    if (state.empty()) state = Io::VirtualFolders::DefaultStateDir();
    return state + "/registry.sqlite";
}

Application* instance = nullptr;
std::unique_ptr<ApplicationHost> installedHost;

} // namespace

struct Application::Impl
{
    AppRegistry* registry = nullptr;
    AppResource* resource = nullptr;
    ApplicationHost* host = nullptr;
    QObject* loop = nullptr; // lives as long as the main loop may run; queued calls die with it
};

Application::Application() : mImpl(std::make_unique<Impl>()) {}

Application::~Application() = default;

Application* Application::GetInstance()
{
    return instance;
}

ApplicationSettings& Application::Settings()
{
    static ApplicationSettings settings;
    return settings;
}

void Application::SetHost(std::unique_ptr<ApplicationHost> host)
{
    installedHost = std::move(host);
}

AppRegistry* Application::GetAppRegistry() const
{
    return mImpl->registry;
}

Ui::Controls::Frame* Application::GetAppFrame() const
{
    return mImpl->host ? mImpl->host->GetFrame() : nullptr;
}

AppResource* Application::GetAppResource() const
{
    return mImpl->resource;
}

result Application::Terminate()
{
    if (!mImpl->loop) return Base::E_INVALID_STATE;
    ApplicationHost* host = mImpl->host;
    // Queued, so the loop ends after the current callback, and also when asked before it runs.
    QMetaObject::invokeMethod(
        mImpl->loop, [host] { host->Quit(); }, Qt::QueuedConnection);
    return Base::E_SUCCESS;
}

void Application::OnUserEventReceivedN(Base::Runtime::RequestId requestId,
                                       Base::Collection::IList* args)
{
    UserEventReceiver::OnUserEventReceivedN(requestId, args);
}

result Application::Execute(ApplicationInstanceFactory factory, Base::Collection::IList* args, int)
{
    if (!factory) return Base::E_INVALID_ARG;
    if (instance) return Base::E_INVALID_STATE;
    // Declared first: Qt keeps the arguments, and the host keeps Qt, until the very end.
    Arguments arguments(args);
    std::unique_ptr<ApplicationHost> host =
        installedHost ? std::move(installedHost) : std::make_unique<CoreHost>();
    if (!host->Init(arguments.count, arguments.argv())) return Base::E_SYSTEM;

    AppRegistry registry;
    const std::string file = registryFile();
    if (!Settings().registryInMemory)
        QDir().mkpath(QFileInfo(QFile::decodeName(file.c_str())).absolutePath());
    if (Base::IsFailed(registry.Construct(file))) {
        std::fprintf(stderr, "%s: cannot open the settings file %s\n", PROGRAM_NAME, file.c_str());
        host->Shutdown();
        return Base::E_IO;
    }
    AppResource resource;
    const std::string& texts = Settings().resourceTexts;
    if (const result r = texts.empty() ? resource.Construct() : resource.ConstructFromText(texts);
        Base::IsFailed(r)) {
        std::fprintf(stderr, "%s: cannot read the program's texts in /Res/strings (0x%08X)\n",
                     PROGRAM_NAME, unsigned(r));
        host->Shutdown();
        return r;
    }
    // Past the file size limit a write then fails with EFBIG, which the program reports as a
    // failed save or keeps the registry's last edit for, instead of the signal ending it.
    std::signal(SIGXFSZ, SIG_IGN);
    TerminationSignals termination;
    if (!termination.Install()) {
        host->Shutdown();
        return Base::E_SYSTEM;
    }

    std::unique_ptr<Application> app(factory());
    if (!app) {
        host->Shutdown();
        return Base::E_FAILURE;
    }
    QObject loop;
    QSocketNotifier wake(termination.ReadFd(), QSocketNotifier::Read, &loop);
    Application* self = app.get();
    bool terminationRequested = false;
    QObject::connect(&wake, &QSocketNotifier::activated, &loop,
                     [&termination, &terminationRequested, self] {
                         termination.Drain();
                         if (std::exchange(terminationRequested, true))
                             self->Terminate();
                         else
                             self->OnTerminationRequested();
                     });
    *app->mImpl = Impl{&registry, &resource, host.get(), &loop};
    instance = self;

    const bool started = app->OnAppInitializing(registry) && host->Show();
    if (started) {
        host->Run();
        app->OnAppTerminating(registry, false);
    }
    host->Shutdown();
    app->mImpl->loop = nullptr;
    app->mImpl->host = nullptr; // its frame has gone with Shutdown
    app.reset();
    instance = nullptr;
    return started ? Base::E_SUCCESS : Base::E_FAILURE;
}

} // namespace Osp::App
