// Layer-internal: a form's bars, keys, orientation and resource layout.
#pragma once

#include "platform/ui/ControlImpl.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Osp::Ui::Controls {

// A bar of the form (indicator, title, soft keys): a widget that only paints.
class BarWidget : public QWidget
{
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    BarWidget(QWidget* parent, Painter paint) : QWidget(parent), mPaint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        mPaint(p, rect());
    }

private:
    Painter mPaint;
};

// The three keys of the soft-key bar, by index.
enum FormKey
{
    KEY_SOFTKEY_0 = 0,
    KEY_SOFTKEY_1 = 1,
    KEY_OPTIONKEY = 2,
};

struct Form::State : public IActionEventListener
{
    explicit State(Form& f) : form(f) {}

    static constexpr int INDICATOR_HEIGHT = 20;
    static constexpr int TITLE_HEIGHT = 30;
    static constexpr int SOFTKEY_BAR_HEIGHT = 40;

    struct Key
    {
        Base::String text;
        int actionId = -1;
        bool enabled = true;
        ListenerList<IActionEventListener> listeners;
        std::unique_ptr<Button> button; // on the soft-key bar
    };

    // Bounds per orientation of a control that the form's resource placed.
    struct Placement
    {
        Base::String name;
        Graphics::Rectangle portrait;
        Graphics::Rectangle landscape;
    };

    Form& form;
    unsigned long style = FORM_STYLE_NORMAL;
    bool clientCoversScreen = false; // the bars lie over the client area's edges
    Orientation orientation = ORIENTATION_PORTRAIT;
    OrientationStatus status = ORIENTATION_STATUS_PORTRAIT;
    Base::String title;
    HorizontalAlignment titleAlignment = ALIGNMENT_CENTER;
    QImage titleIcon;
    Graphics::Color background = Graphics::Color::COLOR_BLACK;
    std::array<Key, 3> keys;
    ListenerList<IOrientationEventListener> orientationListeners;
    std::vector<Placement> placements;
    BarWidget* indicatorBar = nullptr;
    BarWidget* titleBar = nullptr;
    BarWidget* softkeyBar = nullptr;

    // Makes the widget, the bars and the keys at the portrait size.
    Base::result Build(unsigned long formStyle);
    bool HasKey(FormKey key) const;
    // Places the bars and the keys and works out the client area for the size and style.
    void Layout();
    // A desktop key: the key's listeners hear its action id after the current callback, when
    // the key is there and enabled. True when it was.
    bool PressKey(FormKey key);
    // The same with `actionId` in place of the key's own: a desktop key that stands for an
    // option menu item reaches the form through the option key that opens the menu.
    bool PressKey(FormKey key, int actionId);
    // The status the form takes while the device is held so.
    OrientationStatus WantedStatus(OrientationStatus device) const;
    // Takes the status: the screen's size, the resource bounds, the listeners, a redraw.
    void SetStatus(OrientationStatus s);

    // The soft-key buttons report here; the key's listeners hear it with the form as source.
    void OnActionPerformed(const Control& source, int keyIndex) override;
};

} // namespace Osp::Ui::Controls
