/*
 * Stacks the forms in one container, keeps a single one visible and sizes itself to that form's
 * orientation. Adding or choosing a form leads to ApplyOrientation, which turns every form and
 * then calls UpdateSize to fit the frame, its popups and the window. The current form is a plain
 * pointer without ownership, so it is read through GetCurrentForm, which checks it against the
 * children.
 */
#include "platform/ui/controls/Frame.h"

#include "platform/base/Result.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/FrameState.h"

namespace Osp::Ui::Controls {

using Base::result;

Frame::Frame() : mState(std::make_unique<State>(*this)) {}

Frame::~Frame()
{
    // The forms go first, while the screen's widget still exists for their popups.
    RemoveAllControls();
    // Cleared only while this frame's content is still the registered one, so that a frame set up
    // later keeps its place.
    if (Screen::GetWidget() == GetImpl().content) Screen::SetWidget(nullptr);
}

result Frame::Construct()
{
    Impl& impl = GetImpl();
    const Graphics::Dimension size = Screen::SizeFor(ORIENTATION_STATUS_PORTRAIT);
    const result r = Base::Report(impl.Build(Graphics::Rectangle(0, 0, size.width, size.height)));
    if (Base::IsFailed(r)) return r;
    impl.paintLook = [](QPainter& p, const QRect& r) { p.fillRect(r, Qt::black); };
    Screen::SetWidget(impl.content);
    return r;
}

result Frame::AddControl(const Control& control)
{
    const auto* form = dynamic_cast<const Form*>(&control);
    if (!form) return Base::Report(Base::E_INVALID_ARG);
    const result r = Container::AddControl(control);
    if (Base::IsFailed(r)) return r;
    // A new form starts hidden; SetCurrentForm makes it visible when its turn comes.
    Control::Impl::Of(control).widget->hide();
    if (!GetCurrentForm()) return SetCurrentForm(*form);
    // A form that stays in the background still takes its orientation now. In the other branch
    // SetCurrentForm does this itself.
    mState->ApplyOrientation();
    return Base::Report(Base::E_SUCCESS);
}

result Frame::SetCurrentForm(const Form& form)
{
    if (form.GetParent() != this) return Base::Report(Base::E_INVALID_ARG);
    // Read before the pointer is overwritten, or the form to hide would be lost.
    Form* old = GetCurrentForm();
    mState->current = const_cast<Form*>(&form);
    if (old && old != &form) Control::Impl::Of(*old).widget->hide();
    Control::Impl& now = Control::Impl::Of(form);
    // A form that was itself set to hidden stays so even when it becomes current.
    now.widget->setVisible(now.shown);
    mState->ApplyOrientation();
    return Base::Report(Base::E_SUCCESS);
}

Form* Frame::GetCurrentForm() const
{
    // The remembered form may have been removed (and deleted) since: it counts only while it
    // is still a child, compared by address alone.
    for (int i = 0; i < GetControlCount(); ++i)
        if (GetControl(i) == mState->current) return mState->current;
    return nullptr;
}

void Frame::State::ApplyOrientation()
{
    for (int i = 0; i < frame.GetControlCount(); ++i) {
        // The cast holds because AddControl lets in forms only.
        auto* form = static_cast<Form*>(frame.GetControl(i));
        Form::State& s = form->GetState();
        s.SetStatus(s.WantedStatus(Screen::GetDeviceOrientation()));
    }
    UpdateSize();
}

void Frame::State::ApplyScale()
{
    // A new scale changes physical sizes but not the logical bounds, so UpdateSize alone would see
    // no difference and leave the frame as it was.
    frame.GetImpl().ApplyGeometry();
    UpdateSize();
    if (Form* f = frame.GetCurrentForm()) f->RequestRedraw(true);
}

void Frame::State::UpdateSize()
{
    Form* f = frame.GetCurrentForm();
    const Graphics::Dimension size =
        Screen::SizeFor(f ? f->GetOrientationStatus() : ORIENTATION_STATUS_PORTRAIT);
    Control::Impl& impl = frame.GetImpl();
    if (impl.bounds.width != size.width || impl.bounds.height != size.height)
        frame.SetBounds(Graphics::Rectangle(0, 0, size.width, size.height));
    // Popups and menus lie over the frame and follow its size.
    for (QObject* child : impl.content->children())
        if (auto* w = dynamic_cast<ControlWidget*>(child))
            if (w->owner.layer != Layer::Normal) {
                w->owner.ApplyGeometry();
                // Hidden ones are placed but not drawn.
                if (w->isVisible()) w->owner.self.RequestRedraw(true);
            }
    // Called on every pass, even with the logical size unchanged, because after a change of scale
    // the window must still refit.
    if (onSizeChanged) onSizeChanged();
}

} // namespace Osp::Ui::Controls
