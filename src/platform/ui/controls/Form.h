// A screen of the program: a frame shows one form at a time.
//
// The style bits say which bars a form has: FORM_STYLE_TITLE (0x01) a title bar,
// FORM_STYLE_INDICATOR (0x02) the indicator bar above it, FORM_STYLE_SOFTKEY_0 (0x10) and
// FORM_STYLE_SOFTKEY_1 (0x20) the left and right soft keys, FORM_STYLE_OPTIONKEY (0x40) the
// option key between them; a soft-key bar is there when any of the last three is. The client
// area is what the bars leave, and children and the canvas are in its coordinates. A form
// built from a resource may instead cover the whole screen with its client area, the bars
// then lying over its edges.
//
// A soft key or the option key reports its action id to its listeners, with the form as the
// source, when it is tapped or its desktop key is pressed (F1, F2, F10), while it is enabled.
//
// Orientation: a form is portrait until SetOrientation; the automatic orientations follow the
// device. When the form's orientation status changes, the form takes the screen's new size,
// its resource controls their bounds for it, its orientation listeners hear the new status,
// and it is redrawn.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Container.h"
#include "platform/ui/controls/ControlTypes.h"

#include <memory>

namespace Osp::Ui::Controls {

enum FormStyle
{
    FORM_STYLE_NORMAL = 0x00,
    FORM_STYLE_TITLE = 0x01,
    FORM_STYLE_INDICATOR = 0x02,
    FORM_STYLE_SOFTKEY_0 = 0x10,
    FORM_STYLE_SOFTKEY_1 = 0x20,
    FORM_STYLE_OPTIONKEY = 0x40,
};

enum Softkey
{
    SOFTKEY_0 = 0, // left
    SOFTKEY_1 = 1, // right
};

class Form : public Container
{
public:
    Form();
    ~Form() override;

    // E_INVALID_ARG for bits outside the styles above.
    Base::result Construct(unsigned long formStyle);
    // The form resource /Res/forms/<resourceId>.json: style, orientation, title, soft keys and
    // named controls with their bounds per orientation. The form is named `resourceId`.
    // E_FILE_NOT_FOUND without the file, E_INVALID_DATA for content that does not describe a
    // form; nothing is built then.
    Base::result Construct(const Base::String& resourceId);

    unsigned long GetFormStyle() const;
    Base::result SetFormStyle(unsigned long formStyle);
    bool HasTitle() const;
    bool HasOptionkey() const;

    Base::result SetTitleText(const Base::String& title,
                              HorizontalAlignment alignment = ALIGNMENT_CENTER);
    Base::String GetTitleText() const;
    HorizontalAlignment GetTitleTextHorizontalAlignment() const;
    // A copy is shown left of the title; E_INVALID_ARG for an empty bitmap.
    Base::result SetTitleIcon(const Graphics::Bitmap* icon);

    void SetSoftkeyText(Softkey key, const Base::String& text);
    Base::String GetSoftkeyText(Softkey key) const;
    void SetSoftkeyActionId(Softkey key, int actionId);
    int GetSoftkeyActionId(Softkey key) const;
    void AddSoftkeyActionListener(Softkey key, IActionEventListener& listener);
    void RemoveSoftkeyActionListener(Softkey key, IActionEventListener& listener);
    void SetSoftkeyEnabled(Softkey key, bool enable);
    bool IsSoftkeyEnabled(Softkey key) const;

    void SetOptionkeyActionId(int actionId);
    int GetOptionkeyActionId() const;
    void AddOptionkeyActionListener(IActionEventListener& listener);
    void RemoveOptionkeyActionListener(IActionEventListener& listener);

    // ORIENTATION_PORTRAIT, ORIENTATION_LANDSCAPE or an automatic one (E_INVALID_ARG else).
    Base::result SetOrientation(Orientation orientation);
    Orientation GetOrientation() const;
    OrientationStatus GetOrientationStatus() const;
    void AddOrientationEventListener(IOrientationEventListener& listener);
    void RemoveOrientationEventListener(IOrientationEventListener& listener);

    // In the form's coordinates: (0, top bars' height, width, height left by the bars).
    Graphics::Rectangle GetClientAreaBounds() const;

    void SetBackgroundColor(const Graphics::Color& color); // black by default
    Graphics::Color GetBackgroundColor() const;

    // Layer-internal: the form's bars, soft keys and orientation.
    struct State;
    State& GetState() const { return *mState; }

private:
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
