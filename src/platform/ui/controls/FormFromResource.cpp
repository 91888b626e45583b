// A form built from its resource: style, orientation, title, keys and named controls.
#include "platform/base/Result.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/FormResource.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;

namespace {

// Works on a local button and moves it to out only at the end, so an early return destroys the
// unfinished button and leaves out untouched. The portrait bounds serve as the first bounds; the
// landscape ones are recorded by Form::Construct.
result buildButton(const FormResource::ControlEntry& e, std::unique_ptr<Control>& out)
{
    auto b = std::make_unique<Button>();
    result r = b->Construct(e.portrait, e.text);
    if (Base::IsFailed(r)) return r;
    // Zero means that the resource gave no size, and the button keeps its default.
    if (e.textSize > 0) b->SetTextSize(e.textSize);
    Graphics::Bitmap picture;
    if (!e.image.isNull()) {
        if (Base::IsFailed(r = Look::BitmapFrom(e.image, picture))) return r;
        b->SetNormalBackgroundBitmap(picture);
    }
    if (!e.pressedImage.isNull()) {
        Graphics::Bitmap pressed;
        if (Base::IsFailed(r = Look::BitmapFrom(e.pressedImage, pressed))) return r;
        b->SetPressedBackgroundBitmap(pressed);
    }
    out = std::move(b);
    return Base::E_SUCCESS;
}

result buildLabel(const FormResource::ControlEntry& e, std::unique_ptr<Control>& out)
{
    auto l = std::make_unique<Label>();
    result r = l->Construct(e.portrait, e.text);
    if (Base::IsFailed(r)) return r;
    if (e.textSize > 0) l->SetTextConfig(e.textSize, LABEL_TEXT_STYLE_NORMAL);
    // Colours are optional: an absent one leaves the label's own colour alone, whereas the
    // alignment always has a value, left by default.
    if (e.textColor) l->SetTextColor(*e.textColor);
    if (e.background) l->SetBackgroundColor(*e.background);
    l->SetTextHorizontalAlignment(e.alignment);
    if (!e.image.isNull()) {
        Graphics::Bitmap picture;
        if (Base::IsFailed(r = Look::BitmapFrom(e.image, picture))) return r;
        l->SetBackgroundBitmap(picture);
    }
    out = std::move(l);
    return Base::E_SUCCESS;
}

using Builder = result (*)(const FormResource::ControlEntry&, std::unique_ptr<Control>&);
// Indexed by FormResource::Kind.
constexpr Builder BUILDERS[] = {buildButton, buildLabel};

} // namespace

result Form::Construct(const Base::String& resourceId)
{
    // Checked before loading, so that a form already built is not changed by a second call.
    if (GetImpl().IsBuilt()) return Base::Report(Base::E_INVALID_STATE);
    FormResource res;
    result r = FormResource::Load(resourceId, res);
    if (Base::IsFailed(r)) return Base::Report(r);
    State& s = *mState;
    // Set before Build, so that the form is built with the right kind of client area.
    s.clientCoversScreen = res.clientCoversScreen;
    if (Base::IsFailed(r = s.Build(res.style))) return Base::Report(r);
    SetName(resourceId);
    // Written straight to the state; unlike SetOrientation, this does not call on a parent frame.
    s.orientation = res.orientation;
    if (res.background) s.background = *res.background;
    SetTitleText(res.title);
    for (int i = 0; i < 2; ++i) {
        SetSoftkeyText(Softkey(i), res.softkeyText[i]);
        SetSoftkeyActionId(Softkey(i), res.softkeyActionId[i]);
    }
    SetOptionkeyActionId(res.optionkeyActionId);
    for (const FormResource::ControlEntry& e : res.controls) {
        std::unique_ptr<Control> c;
        // The kind is a valid index because the reader refuses an entry whose type is missing or
        // unknown.
        if (Base::IsFailed(r = BUILDERS[int(e.kind)](e, c))) return Base::Report(r);
        c->SetName(e.name);
        if (Base::IsFailed(r = AddControl(*c))) return Base::Report(r);
        // Ownership passes only after AddControl has succeeded; on the failure path above, the
        // unique_ptr still deletes the control.
        c.release(); // the form owns it now
        // Placements refer to controls by name, which works because the reader refuses duplicate
        // names within a form.
        s.placements.push_back({e.name, e.portrait, e.landscape});
    }
    return Base::Report(Base::E_SUCCESS);
}

} // namespace Osp::Ui::Controls
