// Layer-internal: what every control holds, shared by the concrete controls, the frame and the
// touch dispatch.
#pragma once

#include "platform/ui/Control.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Osp::Ui {

class ControlWidget;

// What kind of layer a control's widget is: popups are modal, an open option menu closes at a
// touch outside it.
enum class Layer
{
    Normal,
    Popup,
    Menu,
};

struct Control::Impl
{
    explicit Impl(Control& owner) : self(owner) {}

    Control& self;
    ControlWidget* widget = nullptr;  // owned; null before Construct
    ControlWidget* content = nullptr; // children and the canvas: the widget or a child of it
    Container* parent = nullptr;
    Base::String name;
    Graphics::Rectangle bounds;     // logical, in the parent's client coordinates
    Graphics::Rectangle clientArea; // logical, relative to the control; the whole by default
    bool clientAreaSet = false;
    bool shown = true;
    bool enabled = true;
    bool initialized = false;
    bool terminated = false;
    mutable bool redrawPending = false;
    mutable bool redrawShow = false;
    std::shared_ptr<QImage> surface; // the program's drawing, physical, ARGB32
    std::vector<ITouchEventListener*> touchListeners;
    bool multipoint = false;
    bool nativeInput = false; // the Qt widget handles its own mouse (the web page)
    Layer layer = Layer::Normal;

    // The control's own look, painted under the program's drawing; the rectangle is the
    // widget's, physical.
    std::function<void(QPainter&, const QRect&)> paintLook;
    // Built in behaviour of a touch on the control (a button's press), before the listeners.
    std::function<void(TouchStatus, const Graphics::Point&)> touchBehaviour;
    // SetShowState was called with this state.
    std::function<void(bool)> onShowState;
    // After the bounds or the scale changed: place what the control draws inside itself.
    std::function<void()> relayout;

    static Impl& Of(const Control& c) { return c.GetImpl(); }

    // Makes the widget (and its content widget); E_INVALID_STATE when made already,
    // E_INVALID_ARG for bounds without area.
    Base::result Build(const Graphics::Rectangle& rect);
    // Gives the control a client area of its own (with its own content widget); the geometry
    // follows at the next ApplyGeometry.
    void SetClientArea(const Graphics::Rectangle& area);
    Graphics::Rectangle ClientArea() const;
    // Places the widgets at the current scale, then the children.
    void ApplyGeometry();
    void ApplyVisibility();
    Base::result DrawTree();
    void Update();
    // Calls OnTerminating of the control and then of its children, once.
    void TerminateTree();
    bool IsBuilt() const { return widget != nullptr; }
    // The control and all its containers are shown and enabled.
    bool IsEffectivelyEnabled() const;
};

// The Qt widget of a control (and of a form's or a popup's client area).
class ControlWidget : public QWidget
{
public:
    ControlWidget(Control::Impl& owner, bool paintsLook, bool showsSurface, QWidget* parent);
    Control::Impl& owner;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mPaintsLook;
    bool mShowsSurface;
};

// The control that a widget belongs to: the nearest control widget at or above it.
Control::Impl* ControlOf(QWidget* widget);

} // namespace Osp::Ui
