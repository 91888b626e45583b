// The test driver: a person at the desktop window, in-process, on Qt's offscreen platform.
//
// A driver makes temporary picture, card and state folders and mounts them (with /Res on the
// build tree's resources unless told otherwise). Then either
//   - Run(factory, script) runs a real application object through Application::Execute with
//     the desktop host; `script` runs once the program has started and its window is shown,
//     with the main loop turning, and the program ends in order when it returns; or
//   - StartScreen() shows the frame and window alone, for tests of the controls.
// Gestures take logical screen points (the frame's top-left is 0, 0) and go through the
// window as mouse and key events, so the desktop's input mapping is what the program hears.
// Every gesture delivers the events it caused before it returns.
//
// Threads: main thread; one driver at a time.
#pragma once

#include "platform/app/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Osp::Ui::Controls {
class Form;
class Frame;
class OptionMenu;
} // namespace Osp::Ui::Controls

namespace Osp::Desktop {
class DesktopHost;
class DesktopWindow;
} // namespace Osp::Desktop

class TempDir;

class Driver
{
public:
    struct Options
    {
        int scale = 1;      // exact pixels by default; the product's 2 is for sharpness tests
        std::string resDir; // empty: the build tree's res/
        bool withCard = true;
    };

    Driver();
    explicit Driver(Options options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The driver that is running, for application objects made by a factory.
    static Driver& Active();

    const std::string& PicturesDir() const { return mPictures; }
    const std::string& CardDir() const { return mCard; }
    const std::string& StateDir() const { return mState; }

    // Execute's result; the script is not run when the program does not start.
    Osp::Base::result Run(Osp::App::ApplicationInstanceFactory factory,
                          const std::function<void()>& script);
    // True while a program run by Run has asked to end (Terminate or a signal).
    bool QuitRequested() const;
    void StartScreen();
    void StopScreen();

    Osp::Ui::Controls::Frame* GetFrame() const;
    Osp::Ui::Controls::Form* GetCurrentForm() const;
    Osp::Desktop::DesktopWindow* GetWindow() const;

    void Tap(const Osp::Graphics::Point& at);
    void PressMoveRelease(const Osp::Graphics::Point& from, const Osp::Graphics::Point& to,
                          int steps = 8);
    void DoublePress(const Osp::Graphics::Point& at);
    void LongPress(const Osp::Graphics::Point& at); // held past the 0.8 s of a long press
    // Ctrl + drag: the pointer's finger goes from `from` to `to`, the second one mirrored about
    // the screen's centre.
    void Pinch(const Osp::Graphics::Point& from, const Osp::Graphics::Point& to, int steps = 8);
    void Wheel(const Osp::Graphics::Point& at, int steps);
    void Softkey(int index); // F1 or F2
    void Back();             // Esc
    void OptionKey();        // F10
    void TurnDevice();       // Ctrl+L
    void ScaleBy(int step);  // Ctrl+Plus or Ctrl+Minus
    // Any key by its portable text ("Ctrl+S", "Delete", "Space"): pressed and let go, or only
    // pressed or only let go, so that a key can be held meanwhile.
    void Key(const char* keys);
    void KeyDown(const char* keys);
    void KeyUp(const char* keys);
    // The middle mouse button goes down or up at a point.
    void MiddleButton(const Osp::Graphics::Point& at, bool down);
    // Taps the rows of the open option menu whose captions are given, level by level. False
    // when no menu is open or a caption is not on it.
    bool ChooseMenuItem(const std::vector<Osp::Base::String>& captions);
    Osp::Ui::Controls::OptionMenu* OpenMenu() const;

    // Delivers events until `done` holds; false when the watchdog fires first.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    // Delivers what is pending now (redraws, posted events, queued actions).
    void Settle();

    // What the screen shows: physical pixels, and resampled to logical size as a new bitmap.
    QImage ScreenImage() const;
    Osp::Graphics::Bitmap* ScreenN() const;

private:
    class ScriptHost;
    void sendMouse(int type, const Osp::Graphics::Point& at, bool withCtrl, int buttons,
                   int button = Qt::LeftButton);
    void sendKey(int key, int modifiers);
    // The press, the release or both of a key given by its portable text.
    void sendKeyText(const char* keys, bool press, bool release);

    Options mOptions;
    std::unique_ptr<TempDir> mRoot;
    std::string mPictures, mCard, mState;
    Osp::Desktop::DesktopHost* mHost = nullptr; // the running program's, or the screen's own
    std::unique_ptr<Osp::Desktop::DesktopHost> mScreenHost;
    bool mQuit = false;
};
