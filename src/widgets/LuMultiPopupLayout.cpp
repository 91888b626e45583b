// Building the popup's controls for each mode.
#include "widgets/LuMultiPopup.h"

#include "imaging/Files.h"

#include "platform/graphics/Color.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CheckButton.h"

#include <new>

using Osp::Base::E_SUCCESS;
using Osp::Base::String;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui::Controls;

namespace {

constexpr int QUESTION_INSET = 10; // of the two question buttons from the sides
constexpr int CHECK_ROW_HEIGHT = 36;
constexpr int CHECK_BOX_WIDTH = 53;
constexpr int CHECK_TEXT_SIZE = 9;

} // namespace

// The button's top is 30 above the bottom and it is 26 high, which leaves 4 below it, the same as
// MARGIN. A client width of 200 puts its left edge at (200 - 78) / 2 = 61.
Rectangle LuMultiPopup::centredButton(const Dimension& client)
{
    return Rectangle((client.width - BUTTON_WIDTH) / 2, client.height - BUTTON_BOTTOM, BUTTON_WIDTH,
                     BUTTON_HEIGHT);
}

// NONE has no entry, so setMode(NONE) just empties the popup. A new mode needs a row here, or
// setMode will build nothing for it.
const LuMultiPopup::ModeBuilder LuMultiPopup::builders[] = {
    {MSG, &LuMultiPopup::buildMsg},
    {OK_CANCEL, &LuMultiPopup::buildOkCancel},
    {SCALE, &LuMultiPopup::buildScale},
    {CHECK_BOX, &LuMultiPopup::buildCheckBox},
};

void LuMultiPopup::setMode(LuMultiPopupMode mode)
{
    // A timed close still pending belongs to the content that is replaced now.
    if (mCloseTimer) mCloseTimer->Cancel();
    RemoveAllControls();
    // Reset before building, so a builder that fails halfway leaves NONE; the controls it had
    // already added stay until the next setMode removes them.
    mMode = NONE;
    for (const ModeBuilder& b : builders)
        if (b.mode == mode && (this->*b.build)()) mMode = mode;
}

bool LuMultiPopup::prepareTextMode(bool needsCheckBoxText)
{
    // The texts are checked before the title and size are touched, so a refused set-up leaves both
    // as they were. Button texts are not checked here.
    if (mCaption.IsEmpty() || mBody.IsEmpty() || (needsCheckBoxText && mCheckBoxText.IsEmpty()))
        return false;
    return SetTitleText(mCaption) == E_SUCCESS &&
           SetSize(mMsgDim.width, mMsgDim.height) == E_SUCCESS;
}

// Read this after SetSize, as the builders do, since the layout is worked out from the area of the
// resized popup.
Dimension LuMultiPopup::clientDim() const
{
    const Rectangle area = GetClientAreaBounds();
    return Dimension(area.width, area.height);
}

bool LuMultiPopup::buildMsg()
{
    if (!prepareTextMode(false)) return false;
    const Dimension c = clientDim();
    // The text starts at 4 and is 42 shorter than the client area, so it ends 38 above the bottom,
    // 8 clear of the button's top.
    if (!addTextLabel(new (std::nothrow) Label(),
                      Rectangle(MARGIN, MARGIN, c.width - 2 * MARGIN, c.height - 42), mBody))
        return false;
    // A timed message closes itself and has no button; any other needs one to close at all.
    return mMsgSeconds > 0 ||
           addButton(centredButton(c), LuFunctions::getResStr("IDS_OK"), mActionID);
}

bool LuMultiPopup::buildOkCancel()
{
    if (!prepareTextMode(false)) return false;
    const Dimension c = clientDim();
    const int y = c.height - BUTTON_BOTTOM;
    // The chain stops at the first control that fails, and the false result makes setMode keep
    // NONE. In a client area 200 wide the buttons span 10 to 88 and 112 to 190.
    return addTextLabel(new (std::nothrow) Label(),
                        Rectangle(MARGIN, MARGIN, c.width - 2 * MARGIN, c.height - 42), mBody) &&
           addButton(Rectangle(QUESTION_INSET, y, BUTTON_WIDTH, BUTTON_HEIGHT), mOkText,
                     mActionID) &&
           addButton(
               Rectangle(c.width - QUESTION_INSET - BUTTON_WIDTH, y, BUTTON_WIDTH, BUTTON_HEIGHT),
               mCancelText, mCancelActionID);
}

bool LuMultiPopup::buildCheckBox()
{
    if (!prepareTextMode(true)) return false;
    const Dimension c = clientDim();
    // Fixed by the first check-box popup: every one has the same size.
    static const int checkY = c.height - 70;
    // With the height at 74 less than the client area's, the text ends 70 above the bottom,
    // exactly where the check row begins. That row is 36 high and ends 34 above the bottom, 4
    // clear of the OK button.
    if (!addTextLabel(new (std::nothrow) Label(),
                      Rectangle(MARGIN, MARGIN, c.width - 2 * MARGIN, c.height - 74), mBody))
        return false;

    auto* box = new (std::nothrow) CheckButton();
    // The box gets no text of its own; its wording is a separate label beside it, with its own
    // size and style.
    if (!box || box->Construct(Rectangle(MARGIN, checkY, CHECK_BOX_WIDTH, CHECK_ROW_HEIGHT),
                               CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false, "",
                               GROUP_STYLE_NONE) != E_SUCCESS) {
        delete box;
        return false;
    }
    // Three ids distinct from the OK button's let OnActionPerformed tell a change of the box from
    // the answer.
    box->SetActionId(mCheckBoxCheckedActionID, mCheckBoxUncheckedActionID,
                     mCheckBoxSelectedActionID);
    // Taken from the stored result, so the box and getCheckBoxResult agree before the user touches
    // anything.
    box->SetSelected(mCheckBoxResult);
    box->AddActionEventListener(*this);
    if (!adopt(box)) return false;

    const int textX = MARGIN + CHECK_BOX_WIDTH;
    return addTextLabel(new (std::nothrow) Label(),
                        Rectangle(textX, checkY, c.width - textX - MARGIN, CHECK_ROW_HEIGHT),
                        mCheckBoxText, CHECK_TEXT_SIZE, LABEL_TEXT_STYLE_ITALIC) &&
           addButton(centredButton(c), LuFunctions::getResStr("IDS_OK"), mActionID);
}

// Takes over the label, which may be null when its allocation failed. After false the pointer must
// not be used, as the label is already deleted.
bool LuMultiPopup::addTextLabel(Label* label, const Rectangle& bounds, const String& text,
                                int textSize, LabelTextStyle style)
{
    if (!label || label->Construct(bounds, text) != E_SUCCESS) {
        delete label;
        return false;
    }
    // White is keyed out, so the popup's own background shows behind the text.
    label->SetBackgroundColor(Color::COLOR_WHITE);
    label->SetChromaKeyColor(Color::COLOR_WHITE);
    label->SetTextConfig(textSize, style);
    return adopt(label);
}

bool LuMultiPopup::addButton(const Rectangle& bounds, const String& text, int actionId)
{
    auto* button = new (std::nothrow) Button();
    if (!button || button->Construct(bounds, text) != E_SUCCESS) {
        delete button;
        return false;
    }
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    return adopt(button);
}

// On success the popup holds the control and the caller's pointer stays usable, as when buildScale
// hands its labels to the slider. On failure the control is gone.
bool LuMultiPopup::adopt(Osp::Ui::Control* control)
{
    if (AddControl(*control) == E_SUCCESS) return true;
    delete control;
    return false;
}
