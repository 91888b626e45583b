// A rectangle of the screen that draws itself and hears touches: the root of every control.
//
// Each control owns one Qt widget, made by the concrete class's Construct (nothing before that
// works: E_INVALID_STATE). Bounds are logical pixels relative to the parent's client area; the
// widget sits at the screen's scale, so drawing stays sharp while coordinates stay logical.
//
// Moments the platform calls: OnInitializing once, when the control is added to a container
// (a failure refuses the adding); OnDraw before the control is drawn (Draw, or a requested
// redraw), parent before children; OnTerminating when its container removes it or goes, before
// it is deleted.
//
// Threads: main thread only, except SendUserEvent (any thread), which delivers to
// OnUserEventReceivedN on the main thread after the current callback, in posting order.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Listeners.h"

#include <memory>

namespace Osp::Ui {

class Container;

class Control : public Base::Object, public Base::Runtime::UserEventReceiver
{
public:
    Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    ~Control() override; // leaves its container first, should it still be in one

    Base::String GetName() const;
    void SetName(const Base::String& name);

    Graphics::Rectangle GetBounds() const;
    Graphics::Point GetPosition() const;
    Graphics::Dimension GetSize() const;
    int GetWidth() const;
    int GetHeight() const;
    // Width and height must be positive (E_INVALID_ARG).
    Base::result SetBounds(const Graphics::Rectangle& rect);
    Base::result SetBounds(int x, int y, int width, int height);
    Base::result SetPosition(int x, int y);
    Base::result SetSize(int width, int height);

    // Shown is the default; a hidden control and its children neither draw nor hear touches.
    Base::result SetShowState(bool show);
    bool GetShowState() const;
    // A disabled control is drawn dimmed and swallows the touches that land on it.
    virtual Base::result SetEnabled(bool enable);
    bool IsEnabled() const;

    // OnDraw of this control and its shown children, now.
    Base::result Draw();
    // Puts what was drawn on the screen.
    Base::result Show();
    // Draw (and with `show`, Show) after the current callback; requests made before that
    // happens are one redraw.
    void RequestRedraw(bool show = true) const;

    // A new canvas over the control's client area, bounds (0, 0, width, height), drawing at the
    // screen's physical resolution; what it draws is shown over the control's own look and
    // under its children, and stays until the next Draw. Null with E_INVALID_STATE before
    // Construct, E_OUT_OF_MEMORY when the pixels cannot be had.
    Graphics::Canvas* GetCanvasN() const;

    void AddTouchEventListener(ITouchEventListener& listener);
    void RemoveTouchEventListener(ITouchEventListener& listener);

    Container* GetParent() const;

    virtual Base::result OnInitializing() { return Base::E_SUCCESS; }
    virtual Base::result OnTerminating() { return Base::E_SUCCESS; }
    virtual Base::result OnDraw() { return Base::E_SUCCESS; }

    // Layer-internal: what the concrete controls and the screen layer share.
    struct Impl;
    Impl& GetImpl() const { return *mImpl; }

private:
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Ui
