/*
 * Drives the dialog apart from its layout. The set-up methods copy their arguments into fields,
 * setMode builds controls from those fields and records the mode, and show brings the popup up and
 * starts the clock of a timed message. Button presses and the timer then meet in postDone, which
 * posts the owner's event without data, so the answer has to be read through the getters. A set-up
 * made after setMode does not alter the controls already built.
 */
#include "widgets/LuMultiPopup.h"

#include "imaging/Files.h"

#include <algorithm>
#include <climits>
#include <new>

using Osp::Base::E_SUCCESS;
using Osp::Base::result;
using Osp::Base::String;
using Osp::Graphics::Dimension;

namespace {
// The size the popup has until a mode gives it its own.
const Dimension INITIAL_DIM(164, 65);
} // namespace

const Dimension LuMultiPopup::mMsgDim(200, 200);
const Dimension LuMultiPopup::mScaleDim(230, 230);
const String LuMultiPopup::HEIGHT_SLIDER_NAME("heightSlider");

// The owner is kept by reference and gets every done event, so it must outlive the popup.
LuMultiPopup::LuMultiPopup(Osp::Ui::Controls::Form& owner, long doneEventId)
    : mOwner(owner), mDoneEventId(doneEventId)
{}

LuMultiPopup::~LuMultiPopup()
{
    delete mCloseTimer;
    delete mPreviewBmp;
}

result LuMultiPopup::Construct()
{
    const result r = Popup::Construct(true, INITIAL_DIM);
    if (r != E_SUCCESS) return r;
    return SetShowState(false);
}

void LuMultiPopup::setupMsgMode(const String& title, const String& text, int seconds)
{
    mCaption = title;
    mBody = text;
    mMsgSeconds = seconds;
}

void LuMultiPopup::setupOkCancelMode(const String& title, const String& text, const String& okText,
                                     const String& cancelText)
{
    mCaption = title;
    mBody = text;
    mOkText = okText;
    mCancelText = cancelText;
}

void LuMultiPopup::setupCheckBoxMode(const String& title, const String& text,
                                     const String& checkBoxText, bool checked)
{
    mCaption = title;
    mBody = text;
    mCheckBoxText = checkBoxText;
    // One field is both the box's starting state and the answer: OK without a touch of the box
    // returns `checked`.
    mCheckBoxResult = checked;
}

void LuMultiPopup::show()
{
    if (mMode == NONE) {
        SetShowState(false);
        postDone();
        return;
    }
    SetShowState(true);
    // The slider draws itself in OnDraw, which only a draw of the popup's tree reaches.
    Draw();
    Show();
    if (mMode != MSG || mMsgSeconds <= 0) return;
    // The timer is made on first need and reused; one that fails to construct is dropped, so the
    // next timed message tries again.
    if (!mCloseTimer) {
        mCloseTimer = new (std::nothrow) Osp::Base::Runtime::Timer();
        if (mCloseTimer && mCloseTimer->Construct(*this) != E_SUCCESS) {
            delete mCloseTimer;
            mCloseTimer = nullptr;
        }
    }
    // Seconds become milliseconds, 5 giving 5000; the cap of 2147483 seconds keeps the product
    // within an int.
    if (mCloseTimer) mCloseTimer->Start(std::min(mMsgSeconds, INT_MAX / 1000) * 1000);
}

void LuMultiPopup::hideOnNextDraw()
{
    // A timed close still pending must not answer whatever is shown next.
    if (mCloseTimer) mCloseTimer->Cancel();
    // The mode, the controls and the results stay, so the owner may still read them after hiding.
    SetShowState(false);
}

void LuMultiPopup::showMessage(const String& title, const String& text, int seconds)
{
    setupMsgMode(title, text, seconds);
    setMode(MSG);
    show();
}

void LuMultiPopup::showOkCancel(const String& title, const String& text, const String& okText,
                                const String& cancelText)
{
    setupOkCancelMode(title, text, okText, cancelText);
    setMode(OK_CANCEL);
    show();
}

void LuMultiPopup::showOkCancel(const String& title, const String& text)
{
    showOkCancel(title, text, LuFunctions::getResStr("IDS_OK"),
                 LuFunctions::getResStr("IDS_CANCEL"));
}

void LuMultiPopup::showCheckBox(const String& title, const String& text, const String& checkBoxText,
                                bool checked)
{
    setupCheckBoxMode(title, text, checkBoxText, checked);
    setMode(CHECK_BOX);
    show();
}

void LuMultiPopup::OnActionPerformed(const Osp::Ui::Control&, int actionId)
{
    if (mMode == OK_CANCEL) {
        // The first button carries 1 and gives true; the cancel button carries 2 and gives false.
        mOkCancelResult = actionId == mActionID;
    } else if (mMode == CHECK_BOX) {
        // The check button's own reports change the state; only OK answers.
        if (actionId == mCheckBoxCheckedActionID || actionId == mCheckBoxUncheckedActionID) {
            mCheckBoxResult = actionId == mCheckBoxCheckedActionID;
            return;
        }
        if (actionId == mCheckBoxSelectedActionID) return;
    }
    postDone();
}

void LuMultiPopup::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    // A timeout reports just as a button does, so the owner cannot tell the two apart by the
    // event.
    postDone();
}

void LuMultiPopup::postDone()
{
    mOwner.SendUserEvent(mDoneEventId, nullptr);
}
