/*
 * Brings up the Qt application, the frame and the window that shows it, runs the event loop, and
 * takes everything down in reverse. Init must succeed before Show, which uses the window
 * unchecked. Shutdown also runs from the destructor, so each of its steps tolerates being repeated
 * or following an Init that stopped early.
 */
#include "platform/desktop/DesktopHost.h"

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/MediaPickerProvider.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/FrameState.h"

#include <QApplication>

#include <cstdio>

namespace Osp::Desktop {

DesktopHost::DesktopHost(int scale) : mScale(scale) {}

DesktopHost::~DesktopHost()
{
    Shutdown();
}

bool DesktopHost::Init(int& argc, char** argv)
{
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "verbelo: the process's Qt application cannot show widgets\n");
            return false;
        }
    } else {
        // Owned only when made here; an application that already existed leaves mApp null and
        // outlives this host.
        mApp = std::make_unique<QApplication>(argc, argv);
    }
    // A scale the screen refuses falls back to the default instead of failing the start.
    if (!Ui::Screen::SetScale(mScale)) Ui::Screen::SetScale(Ui::Screen::DEFAULT_SCALE);
    Ui::Screen::SetDeviceOrientation(Ui::ORIENTATION_STATUS_PORTRAIT);
    mFrame = std::make_unique<Ui::Controls::Frame>();
    if (Base::IsFailed(mFrame->Construct())) return false;
    mWindow = std::make_unique<DesktopWindow>(*mFrame);
    mReplacedPicker =
        App::AppManager::RegisterProvider(App::APPCONTROL_MEDIA, App::OPERATION_PICK, [] {
            return std::unique_ptr<App::AppControl::Provider>(new MediaPickerProvider());
        });
    // A separate flag is kept because the replaced factory may itself be null, and Shutdown must
    // still put that back.
    mPickerRegistered = true;
    return true;
}

void DesktopHost::OpenOnStart(const std::string& realFile)
{
    mOpenOnStart = realFile;
}

bool DesktopHost::Show()
{
    mWindow->show();
    mWindow->activateWindow();
    if (!mOpenOnStart.empty()) {
        // After the start-up's own posted events, as if the picture were dropped at once.
        Base::String path;
        Io::VirtualFolders::ToVirtual(mOpenOnStart, path);
        // The window is the call's context, so Qt drops the queued call if the window is destroyed
        // first. The application is looked up when the call runs, as it may be gone by then.
        QMetaObject::invokeMethod(
            mWindow.get(),
            [path] {
                if (App::Application* app = App::Application::GetInstance())
                    app->OnOpenRequested(path);
            },
            Qt::QueuedConnection);
    }
    return true;
}

int DesktopHost::Run()
{
    return QApplication::exec();
}

void DesktopHost::Quit()
{
    QCoreApplication::quit();
}

void DesktopHost::Shutdown()
{
    if (mPickerRegistered) {
        App::AppManager::RegisterProvider(App::APPCONTROL_MEDIA, App::OPERATION_PICK,
                                          mReplacedPicker);
        mPickerRegistered = false;
    }
    if (mFrame) {
        mFrame->RemoveAllControls();
        mFrame->GetState().onSizeChanged = nullptr;
    }
    // The frame takes its widget out of the window as it goes; the window follows.
    mFrame.reset();
    mWindow.reset();
    // Last, because Qt widgets must be destroyed before their QApplication.
    mApp.reset();
}

Ui::Controls::Frame* DesktopHost::GetFrame() const
{
    return mFrame.get();
}

DesktopWindow* DesktopHost::GetWindow() const
{
    return mWindow.get();
}

} // namespace Osp::Desktop
