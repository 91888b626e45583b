/*
 * Keeps what a form shows and reports, and passes changes on to the widgets that exist at that
 * moment. Nearly every method reads or writes the shared state, which also does the building.
 * Setters store the value first and then update a bar or key button if there is one, so they can
 * be called before those exist. The two soft keys and the option key are entries of one array, and
 * the option key's methods differ only in their fixed index. Orientation is stored here but
 * applied by the parent frame.
 */
#include "platform/ui/controls/Form.h"

#include "platform/base/Result.h"
#include "platform/ui/controls/FormState.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/FrameState.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;

namespace {
// These bits add up to 0x73; a style with any other bit, such as 0x04, is refused by both
// Construct and SetFormStyle.
constexpr unsigned long KNOWN_STYLES = FORM_STYLE_TITLE | FORM_STYLE_INDICATOR |
                                       FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1 |
                                       FORM_STYLE_OPTIONKEY;
} // namespace

Form::Form() : mState(std::make_unique<State>(*this)) {}

Form::~Form()
{
    // The key buttons are widgets on the form's bars: they go before the form's widget does.
    for (State::Key& k : mState->keys) k.button.reset();
}

result Form::Construct(unsigned long formStyle)
{
    if (formStyle & ~KNOWN_STYLES) return Base::Report(Base::E_INVALID_ARG);
    return Base::Report(mState->Build(formStyle));
}

unsigned long Form::GetFormStyle() const
{
    return mState->style;
}

result Form::SetFormStyle(unsigned long formStyle)
{
    if (formStyle & ~KNOWN_STYLES) return Base::Report(Base::E_INVALID_ARG);
    // An unbuilt form has no geometry to apply again, so its style can only come from Construct.
    if (!GetImpl().IsBuilt()) return Base::Report(Base::E_INVALID_STATE);
    // Stored before ApplyGeometry, so that a layout that looks at the style finds the new one.
    mState->style = formStyle;
    GetImpl().ApplyGeometry();
    return Base::Report(Base::E_SUCCESS);
}

bool Form::HasTitle() const
{
    return (mState->style & FORM_STYLE_TITLE) != 0;
}

bool Form::HasOptionkey() const
{
    return mState->HasKey(KEY_OPTIONKEY);
}

result Form::SetTitleText(const Base::String& title, HorizontalAlignment alignment)
{
    mState->title = title;
    mState->titleAlignment = alignment;
    GetImpl().Update();
    // The title bar is a widget of its own and needs its own update besides the form's; without
    // one the title is just kept.
    if (mState->titleBar) mState->titleBar->update();
    return Base::Report(Base::E_SUCCESS);
}

Base::String Form::GetTitleText() const
{
    return mState->title;
}

HorizontalAlignment Form::GetTitleTextHorizontalAlignment() const
{
    return mState->titleAlignment;
}

result Form::SetTitleIcon(const Graphics::Bitmap* icon)
{
    // A null pointer and an empty bitmap both end as a null image and get the same error, so
    // passing null does not remove an icon: the former one stays.
    QImage image = icon ? Look::ImageOf(*icon) : QImage();
    if (image.isNull()) return Base::Report(Base::E_INVALID_ARG);
    mState->titleIcon = std::move(image);
    if (mState->titleBar) mState->titleBar->update();
    return Base::Report(Base::E_SUCCESS);
}

void Form::SetSoftkeyText(Softkey key, const Base::String& text)
{
    // The key is used directly as an array index, so it must be one of the Softkey values.
    State::Key& k = mState->keys[key];
    k.text = text;
    if (k.button) k.button->SetText(text);
}

Base::String Form::GetSoftkeyText(Softkey key) const
{
    return mState->keys[key].text;
}

void Form::SetSoftkeyActionId(Softkey key, int actionId)
{
    mState->keys[key].actionId = actionId;
}

int Form::GetSoftkeyActionId(Softkey key) const
{
    return mState->keys[key].actionId;
}

void Form::AddSoftkeyActionListener(Softkey key, IActionEventListener& listener)
{
    mState->keys[key].listeners.Add(listener);
}

void Form::RemoveSoftkeyActionListener(Softkey key, IActionEventListener& listener)
{
    mState->keys[key].listeners.Remove(listener);
}

void Form::SetSoftkeyEnabled(Softkey key, bool enable)
{
    State::Key& k = mState->keys[key];
    // Kept in the state as well as in the button, so IsSoftkeyEnabled answers even when the key
    // has no button.
    k.enabled = enable;
    if (k.button) k.button->SetEnabled(enable);
}

bool Form::IsSoftkeyEnabled(Softkey key) const
{
    return mState->keys[key].enabled;
}

void Form::SetOptionkeyActionId(int actionId)
{
    mState->keys[KEY_OPTIONKEY].actionId = actionId;
}

int Form::GetOptionkeyActionId() const
{
    return mState->keys[KEY_OPTIONKEY].actionId;
}

void Form::AddOptionkeyActionListener(IActionEventListener& listener)
{
    mState->keys[KEY_OPTIONKEY].listeners.Add(listener);
}

void Form::RemoveOptionkeyActionListener(IActionEventListener& listener)
{
    mState->keys[KEY_OPTIONKEY].listeners.Remove(listener);
}

result Form::SetOrientation(Orientation orientation)
{
    const bool known =
        orientation == ORIENTATION_PORTRAIT || orientation == ORIENTATION_LANDSCAPE ||
        orientation == ORIENTATION_AUTOMATIC || orientation == ORIENTATION_AUTOMATIC_FOUR_DIRECTION;
    if (!known) return Base::Report(Base::E_INVALID_ARG);
    mState->orientation = orientation;
    // The cast gives null for a form with no parent or with a parent that is not a frame; the
    // orientation is then only stored. It is stored before this call so that the frame can read
    // the new value.
    if (auto* frame = dynamic_cast<Frame*>(GetParent())) frame->GetState().ApplyOrientation();
    return Base::Report(Base::E_SUCCESS);
}

Orientation Form::GetOrientation() const
{
    return mState->orientation;
}

OrientationStatus Form::GetOrientationStatus() const
{
    // The current status is a separate field from the orientation that was asked for, and
    // SetOrientation does not write it itself.
    return mState->status;
}

void Form::AddOrientationEventListener(IOrientationEventListener& listener)
{
    mState->orientationListeners.Add(listener);
}

void Form::RemoveOrientationEventListener(IOrientationEventListener& listener)
{
    mState->orientationListeners.Remove(listener);
}

Graphics::Rectangle Form::GetClientAreaBounds() const
{
    return GetImpl().ClientArea();
}

void Form::SetBackgroundColor(const Graphics::Color& color)
{
    mState->background = color;
    GetImpl().Update();
}

Graphics::Color Form::GetBackgroundColor() const
{
    return mState->background;
}

} // namespace Osp::Ui::Controls
