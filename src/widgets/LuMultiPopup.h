// The one dialog of a form, rebuilt on demand in one of four modes: a message (with an OK
// button, or closing itself after some seconds), an OK/cancel question, a message with a check
// box, and the scale dialog (a preview, a height slider and labels that follow it with the
// width, the height and the percentage).
//
// Protocol with the owner: set up (the texts, or the picture for the scale dialog), setMode,
// show. When the user answers, or a timed message's time is up, the owner hears its done
// event (no list) and then reads getMode() and the result of the mode, and hides the popup
// with hideOnNextDraw; the popup never hides itself. Results persist until the next set-up of
// their mode. A set-up that builds nothing (an empty text, no preview, an empty height range)
// leaves the mode NONE; show then keeps the popup hidden, since a modal window without a
// button could never be closed, and posts the done event at once, so the owner sees NONE.
//
// Threads: main thread only; the done event and the slider's events are posted.
#pragma once

#include "widgets/LuWidthForHeightEventLabel.h" // getWidthForHeightAR, the scale result's width

#include "platform/base/String.h"
#include "platform/base/runtime/Timer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Popup.h"

class LuMultiPopup : public Osp::Ui::Controls::Popup,
                     public Osp::Ui::IActionEventListener,
                     public Osp::Base::Runtime::ITimerEventListener
{
public:
    enum LuMultiPopupMode : signed char
    {
        NONE = -1,
        MSG = 0,
        OK_CANCEL = 1,
        SCALE = 2,
        CHECK_BOX = 3,
    };

    static constexpr int mActionID = 1; // OK, Next and the first button of a question
    static constexpr int mCancelActionID = 2;
    static constexpr int mCheckBoxCheckedActionID = 3;
    static constexpr int mCheckBoxUncheckedActionID = 4;
    static constexpr int mCheckBoxSelectedActionID = 5;
    static constexpr int mScalePreviewDimLength = 120;
    static const Osp::Graphics::Dimension mMsgDim;
    static const Osp::Graphics::Dimension mScaleDim;
    // The name of the scale dialog's height slider among the popup's children.
    static const Osp::Base::String HEIGHT_SLIDER_NAME;

    LuMultiPopup(Osp::Ui::Controls::Form& owner, long doneEventId);
    ~LuMultiPopup() override;

    // A popup with a title bar, hidden.
    Osp::Base::result Construct();

    // Store what the next setMode builds; nothing is built yet. A message closes itself after
    // `seconds` > 0; otherwise it has an OK button.
    void setupMsgMode(const Osp::Base::String& title, const Osp::Base::String& text, int seconds);
    void setupOkCancelMode(const Osp::Base::String& title, const Osp::Base::String& text,
                           const Osp::Base::String& okText, const Osp::Base::String& cancelText);
    void setupCheckBoxMode(const Osp::Base::String& title, const Osp::Base::String& text,
                           const Osp::Base::String& checkBoxText, bool checked);
    // A 120 × 120 preview of the picture, its size and colour depth; on failure no preview and
    // no size (−1 × −1), and the scale dialog builds nothing.
    void setupScaleMode(const Osp::Graphics::Bitmap& bmp);

    // Removes every child and builds the controls of the mode; the mode is kept only when
    // everything was built, else it is NONE. A rebuild cancels a timed close still pending.
    void setMode(LuMultiPopupMode mode);
    // Visible; a timed message starts its close timer (see the note above for NONE).
    void show();
    void hideOnNextDraw();

    void showMessage(const Osp::Base::String& title, const Osp::Base::String& text, int seconds);
    void showOkCancel(const Osp::Base::String& title, const Osp::Base::String& text,
                      const Osp::Base::String& okText, const Osp::Base::String& cancelText);
    // With the resource texts of "IDS_OK" and "IDS_CANCEL" on the buttons.
    void showOkCancel(const Osp::Base::String& title, const Osp::Base::String& text);
    void showCheckBox(const Osp::Base::String& title, const Osp::Base::String& text,
                      const Osp::Base::String& checkBoxText, bool checked);

    LuMultiPopupMode getMode() const { return mMode; }
    bool getOkCancelResult() const { return mOkCancelResult; }
    bool getCheckBoxResult() const { return mCheckBoxResult; }
    // In SCALE: the height slider's value and its width; −1 × −1 otherwise.
    Osp::Graphics::Dimension getScaleResult() const;

    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

private:
    struct ModeBuilder
    {
        LuMultiPopupMode mode;
        bool (LuMultiPopup::*build)();
    };
    static const ModeBuilder builders[];

    // Layout shared by the modes, in logical pixels of the client area.
    static constexpr int MARGIN = 4;
    static constexpr int BUTTON_WIDTH = 78;
    static constexpr int BUTTON_HEIGHT = 26;
    static constexpr int BUTTON_BOTTOM = 30; // from a button's top to the client area's bottom
    // The bottom button centred across the client area.
    static Osp::Graphics::Rectangle centredButton(const Osp::Graphics::Dimension& client);

    bool buildMsg();
    bool buildOkCancel();
    bool buildCheckBox();
    bool buildScale();
    // Title and size of the three text modes; false when a text they need is empty.
    bool prepareTextMode(bool needsCheckBoxText);
    // The client area's width and height.
    Osp::Graphics::Dimension clientDim() const;

    // Each makes, configures and adds one control; a control that fails is deleted at once.
    bool addTextLabel(
        Osp::Ui::Controls::Label* label, const Osp::Graphics::Rectangle& bounds,
        const Osp::Base::String& text, int textSize = 12,
        Osp::Ui::Controls::LabelTextStyle style = Osp::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    bool addButton(const Osp::Graphics::Rectangle& bounds, const Osp::Base::String& text,
                   int actionId);
    bool adopt(Osp::Ui::Control* control);
    void postDone();

    Osp::Ui::Controls::Form& mOwner;
    long mDoneEventId;
    LuMultiPopupMode mMode = NONE;
    Osp::Base::Runtime::Timer* mCloseTimer = nullptr;
    Osp::Base::String mCaption;
    Osp::Base::String mBody;
    int mMsgSeconds = 0;
    Osp::Base::String mOkText;
    Osp::Base::String mCancelText;
    bool mOkCancelResult = false;
    Osp::Graphics::Bitmap* mPreviewBmp = nullptr;
    Osp::Graphics::Dimension mOrgDim = Osp::Graphics::Dimension(-1, -1);
    bool mOrgIs32Bit = false;
    Osp::Base::String mCheckBoxText;
    bool mCheckBoxResult = false;
};
