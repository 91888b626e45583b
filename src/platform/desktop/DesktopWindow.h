// The desktop window: the handset's screen (the frame) at the screen's scale, and the keys:
// F1 / F2 the soft keys, Esc the right soft key (back), F10 or Menu the option key, Ctrl+L
// turns the device between portrait and landscape, Ctrl+Plus / Ctrl+Minus change the scale.
// While a popup is shown the keys of the form beneath do nothing; while an option menu is open
// a soft key closes it. A picture file dropped on the window is handed to the program as a
// request to open it.
//
// Threads: main thread.
#pragma once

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
    };

    // The frame outlives the window; its owner clears the frame's size callback first.
    explicit DesktopWindow(Ui::Controls::Frame& frame);
    ~DesktopWindow() override;

    // What a key does; false when the key means nothing here or its target refused it.
    bool Perform(Command command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitToFrame();

    Ui::Controls::Frame& mFrame;
    InputMapping* mInput;
};

} // namespace Osp::Desktop
