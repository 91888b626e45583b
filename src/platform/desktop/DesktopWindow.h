// The desktop window: the handset's screen (the frame) at the screen's scale, and the keys:
// F1 / F2 the soft keys, Esc the right soft key (back), F10 or Menu the option key, Ctrl+L
// turns the device between portrait and landscape, Ctrl+Plus / Ctrl+Minus change the scale,
// Ctrl+Q ends the program as closing the window does. On a form with an icon grid the arrow
// keys move the grid's focus and Enter chooses the focused item; on any other form an arrow
// is a one-finger drag of a tenth of the screen, the finger moving against the arrow so that
// the view goes the arrow's way, and Plus / Minus are a wheel's pinch step; those fingers land
// on the form's own surface as near the screen's centre as it shows. Then come the program's
// own keys (KeyMap), each repeated press one press; Space, like the middle mouse button, is
// held for the form's hold handler until it is let go or the window loses the keyboard.
// While a popup is shown the keys of the form beneath do nothing; while an option menu is open
// a key of the form closes it. A picture file dropped on the window is handed to the program
// as a request to open it.
//
// Threads: main thread.
#pragma once

#include "platform/base/String.h"

#include <QWidget>

namespace Osp::Ui::Controls {
class Frame;
}

namespace Osp::Desktop {

class InputMapping;

class DesktopWindow : public QWidget
{
public:
    enum class Command
    {
        Softkey0,
        Softkey1,
        Optionkey,
        TurnDevice,
        ScaleUp,
        ScaleDown,
        Quit,
        Left,
        Right,
        Up,
        Down,
        ZoomIn,
        ZoomOut,
        Choose,
    };

    // The frame outlives the window; its owner clears the frame's size callback first.
    explicit DesktopWindow(Ui::Controls::Frame& frame);
    ~DesktopWindow() override;

    // What a key does; false when the key means nothing here or its target refused it.
    bool Perform(Command command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitToFrame();
    // The program's key (KeyMap) on the current form, taken; false when it has none there.
    bool performProgramKey(int key, unsigned modifiers, bool repeated);
    // The hold of Space or the middle button begins (the current form's handler hears it) or
    // ends (the form that heard the beginning hears it).
    void hold(bool down);

    Ui::Controls::Frame& mFrame;
    InputMapping* mInput;
    bool mHeld = false;
    Base::String mHeldForm;
};

} // namespace Osp::Desktop
