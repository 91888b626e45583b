// The screen's application host: the Qt application with widgets, the frame, and the desktop
// window that shows it. It also provides the media picker application control; the camera is
// not provided on the desktop.
//
// Threads: main thread.
#pragma once

#include "platform/app/AppControl.h"
#include "platform/app/Application.h"

#include <memory>
#include <string>

class QApplication;

namespace Osp::Desktop {

class DesktopWindow;

class DesktopHost : public App::ApplicationHost
{
public:
    explicit DesktopHost(int scale);
    ~DesktopHost() override;

    // A picture (a real path) that the program is asked to open once it has started.
    void OpenOnStart(const std::string& realFile);

    // Makes the Qt application, or takes the process's own when it has one that can show
    // widgets (false, with a message, when it cannot); then the frame and the window.
    bool Init(int& argc, char** argv) override;
    bool Show() override;
    int Run() override;
    void Quit() override;
    // The forms end (OnTerminating) and go with the frame, then the window.
    void Shutdown() override;
    Ui::Controls::Frame* GetFrame() const override;
    DesktopWindow* GetWindow() const;

private:
    int mScale;
    std::string mOpenOnStart;
    std::unique_ptr<QApplication> mApp;
    std::unique_ptr<Ui::Controls::Frame> mFrame;
    std::unique_ptr<DesktopWindow> mWindow;
    App::AppManager::Factory mReplacedPicker = nullptr;
    bool mPickerRegistered = false;
};

} // namespace Osp::Desktop
