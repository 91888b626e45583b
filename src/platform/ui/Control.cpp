/*
 * Implements the state shared by all controls and its link to Qt widgets. Build creates the
 * widget, and most operations report E_INVALID_STATE until it has run. Setters store logical
 * values in Impl and then push them to the widget through ApplyGeometry, ApplyVisibility or
 * Update. Drawing goes the other way: DrawTree clears the surface and calls OnDraw, which can
 * paint through a canvas from GetCanvasN, then asks Qt to repaint. Geometry, drawing and
 * termination recurse from a container to its children.
 */
#include "platform/ui/Control.h"

#include "platform/base/Result.h"
#include "platform/ui/Container.h"
#include "platform/ui/ControlCanvasBackend.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace Osp::Ui {

using Base::E_INVALID_ARG;
using Base::E_INVALID_STATE;
using Base::E_SUCCESS;
using Base::result;

// --- Impl ---

result Control::Impl::Build(const Graphics::Rectangle& rect)
{
    // A second Build is refused before anything changes, so the existing widget is never replaced.
    if (widget) return E_INVALID_STATE;
    if (rect.width <= 0 || rect.height <= 0) return E_INVALID_ARG;
    bounds = rect;
    widget = new ControlWidget(*this, true, true, nullptr);
    widget->hide();
    // Outer and content widget are one and the same until SetClientArea splits them.
    content = widget;
    ApplyGeometry();
    return E_SUCCESS;
}

// Only the first call creates the client widget; later ones just store the new area. Nothing is
// moved here: the next ApplyGeometry places the widget.
void Control::Impl::SetClientArea(const Graphics::Rectangle& area)
{
    clientArea = area;
    clientAreaSet = true;
    // The outer widget then only paints the look; the client widget shows the canvas.
    if (content == widget) content = new ControlWidget(*this, false, true, widget);
}

Graphics::Rectangle Control::Impl::ClientArea() const
{
    // Relative to the control, not its parent: bounds (10, 20, 200, 100) with no area set give (0,
    // 0, 200, 100).
    return clientAreaSet ? clientArea : Graphics::Rectangle(0, 0, bounds.width, bounds.height);
}

void Control::Impl::ApplyGeometry()
{
    if (!widget) return;
    widget->setGeometry(Screen::ToPhysical(bounds));
    // The control's own layout may move its client area, so it comes first.
    if (relayout) relayout();
    if (content != widget) content->setGeometry(Screen::ToPhysical(ClientArea()));
    if (auto* c = dynamic_cast<Container*>(&self))
        for (int i = 0; i < c->GetControlCount(); ++i) Of(*c->GetControl(i)).ApplyGeometry();
    widget->update();
}

void Control::Impl::ApplyVisibility()
{
    // A control outside every container is not on the screen: its widget stays hidden until a
    // container (or the frame, or a popup's own Show) takes it.
    if (widget && widget->parentWidget()) widget->setVisible(shown);
}

// Keeps the first failure but still draws the remaining children: if OnDraw succeeds and the
// second of three children fails, the third is drawn and the second's result is returned.
result Control::Impl::DrawTree()
{
    if (!widget) return E_INVALID_STATE;
    // Zero is fully transparent in ARGB32, so nothing from the previous drawing shows through.
    if (surface) surface->fill(0);
    result r = self.OnDraw();
    if (auto* c = dynamic_cast<Container*>(&self))
        for (int i = 0; i < c->GetControlCount(); ++i) {
            Impl& child = Of(*c->GetControl(i));
            // Skips the whole subtree, since the children of a hidden child are reached only
            // through it.
            if (!child.shown) continue;
            const result cr = child.DrawTree();
            if (r == E_SUCCESS) r = cr;
        }
    Update();
    return r;
}

void Control::Impl::Update()
{
    if (!widget) return;
    widget->update();
    if (content != widget) content->update();
}

void Control::Impl::TerminateTree()
{
    if (terminated) return;
    // Set before the callback, so a removal or nested call made from OnTerminating cannot notify
    // this control twice. A parent is notified before its children, and the loop rereads the count
    // because callbacks may change the list.
    terminated = true;
    self.OnTerminating();
    if (auto* c = dynamic_cast<Container*>(&self))
        for (int i = 0; i < c->GetControlCount(); ++i) Of(*c->GetControl(i)).TerminateTree();
}

bool Control::Impl::IsEffectivelyEnabled() const
{
    // One disabled or hidden ancestor is enough to make the control ineffective, although its own
    // flags stay as they were.
    for (const Impl* i = this; i; i = i->parent ? &Of(*i->parent) : nullptr)
        if (!i->enabled || !i->shown) return false;
    return true;
}

// --- Control ---

Control::Control() : mImpl(std::make_unique<Impl>(*this)) {}

Control::~Control()
{
    // Detaching comes first, while the widget still exists, because DetachChild hides and
    // unparents it. Deleting the widget then also discards calls queued on it.
    if (mImpl->parent) mImpl->parent->DetachChild(*this);
    delete mImpl->widget;
}

Base::String Control::GetName() const
{
    return mImpl->name;
}

void Control::SetName(const Base::String& name)
{
    mImpl->name = name;
}

Graphics::Rectangle Control::GetBounds() const
{
    return mImpl->bounds;
}

Graphics::Point Control::GetPosition() const
{
    return mImpl->bounds.GetTopLeft();
}

Graphics::Dimension Control::GetSize() const
{
    return Graphics::Dimension(mImpl->bounds.width, mImpl->bounds.height);
}

int Control::GetWidth() const
{
    return mImpl->bounds.width;
}

int Control::GetHeight() const
{
    return mImpl->bounds.height;
}

result Control::SetBounds(const Graphics::Rectangle& rect)
{
    if (!mImpl->widget) return Base::Report(E_INVALID_STATE);
    // Only the size is restricted; x and y may be negative. A refused rectangle leaves the old
    // bounds in place.
    if (rect.width <= 0 || rect.height <= 0) return Base::Report(E_INVALID_ARG);
    mImpl->bounds = rect;
    mImpl->ApplyGeometry();
    return Base::Report(E_SUCCESS);
}

result Control::SetBounds(int x, int y, int width, int height)
{
    return SetBounds(Graphics::Rectangle(x, y, width, height));
}

result Control::SetPosition(int x, int y)
{
    return SetBounds(x, y, mImpl->bounds.width, mImpl->bounds.height);
}

result Control::SetSize(int width, int height)
{
    return SetBounds(mImpl->bounds.x, mImpl->bounds.y, width, height);
}

result Control::SetShowState(bool show)
{
    if (!mImpl->widget) return Base::Report(E_INVALID_STATE);
    mImpl->shown = show;
    // The hook sees the new flag already stored, but runs before the widget's visibility changes.
    if (mImpl->onShowState) mImpl->onShowState(show);
    mImpl->ApplyVisibility();
    return Base::Report(E_SUCCESS);
}

bool Control::GetShowState() const
{
    return mImpl->shown;
}

result Control::SetEnabled(bool enable)
{
    if (!mImpl->widget) return Base::Report(E_INVALID_STATE);
    // Only this control's flag changes; descendants keep theirs, and IsEffectivelyEnabled combines
    // them.
    mImpl->enabled = enable;
    mImpl->Update();
    return Base::Report(E_SUCCESS);
}

bool Control::IsEnabled() const
{
    return mImpl->enabled;
}

result Control::Draw()
{
    return Base::Report(mImpl->DrawTree());
}

// Does not set `shown`, so a control switched off by SetShowState stays hidden. Only controls
// outside the normal layer are raised above their siblings.
result Control::Show()
{
    if (!mImpl->widget) return Base::Report(E_INVALID_STATE);
    mImpl->ApplyVisibility();
    if (mImpl->layer != Layer::Normal && mImpl->shown) mImpl->widget->raise();
    mImpl->Update();
    return Base::Report(E_SUCCESS);
}

void Control::RequestRedraw(bool show) const
{
    Impl* impl = mImpl.get();
    if (!impl->widget) return;
    // Requests made before the queued call runs are merged: RequestRedraw(false) followed by
    // RequestRedraw(true) gives one DrawTree and one Show.
    impl->redrawShow = impl->redrawShow || show;
    if (impl->redrawPending) return;
    impl->redrawPending = true;
    // Queued on the widget: a control deleted meanwhile takes its pending redraw with it.
    QMetaObject::invokeMethod(
        impl->widget,
        [impl] {
            const bool withShow = impl->redrawShow;
            // Cleared before drawing, so that a request made from OnDraw queues another redraw
            // instead of being lost.
            impl->redrawPending = impl->redrawShow = false;
            impl->DrawTree();
            if (withShow) impl->self.Show();
        },
        Qt::QueuedConnection);
}

// The caller owns the returned canvas. The surface is kept between calls, so a new canvas
// continues on earlier pixels until DrawTree clears them or the content widget changes size.
Graphics::Canvas* Control::GetCanvasN() const
{
    Impl& impl = *mImpl;
    if (!impl.widget) {
        Base::Report(E_INVALID_STATE);
        return nullptr;
    }
    const QSize physical = impl.content->size();
    // Compared in physical pixels, so a change of size replaces the surface with an empty one.
    if (!impl.surface || impl.surface->size() != physical) {
        auto surface = std::make_shared<QImage>(physical, QImage::Format_ARGB32);
        if (surface->isNull()) {
            Base::Report(Base::E_OUT_OF_MEMORY);
            return nullptr;
        }
        surface->fill(0);
        impl.surface = std::move(surface);
    }
    const Graphics::Rectangle area = impl.ClientArea();
    auto canvas = std::make_unique<Graphics::Canvas>();
    // The canvas works in logical units from (0, 0) of the client area; the scale relates them to
    // the surface's physical pixels.
    const result r = canvas->Construct(std::make_unique<ControlCanvasBackend>(
        impl.surface, Graphics::Rectangle(0, 0, area.width, area.height), Screen::GetScale(),
        impl.content));
    if (Base::IsFailed(r)) {
        Base::Report(r);
        return nullptr;
    }
    // Clearing a control's canvas uncovers the control's own look beneath it.
    canvas->SetBackgroundColor(Graphics::Color(0, 0, 0, 0));
    Base::Report(E_SUCCESS);
    return canvas.release();
}

void Control::AddTouchEventListener(ITouchEventListener& listener)
{
    auto& l = mImpl->touchListeners;
    // Adding a listener twice registers it once. Only the pointer is kept, so the listener must be
    // removed before it is destroyed if the control outlives it.
    if (std::find(l.begin(), l.end(), &listener) == l.end()) l.push_back(&listener);
}

void Control::RemoveTouchEventListener(ITouchEventListener& listener)
{
    auto& l = mImpl->touchListeners;
    l.erase(std::remove(l.begin(), l.end(), &listener), l.end());
}

Container* Control::GetParent() const
{
    return mImpl->parent;
}

} // namespace Osp::Ui
