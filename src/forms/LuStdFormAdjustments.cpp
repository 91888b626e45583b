// The four tone adjustments on one slider, the buttons that choose, step and reset them, the
// two automatic switches, and when the controls are shown.
#include "forms/LuStdForm.h"

#include "imaging/Files.h"
#include "widgets/LuSlider.h"
#include "widgets/LuToggler.h"

#include <memory>

using namespace Osp;
using LuFunctions::LuFilterSettings;

namespace {

constexpr int ADJUSTMENT_COUNT = 4;

// By mActiveFilterUI: the value the slider serves, its neutral value (that of a reset record)
// and the cycle button's pictures.
struct Adjustment
{
    int LuFilterSettings::*value;
    int neutral;
    const char* normalIcon;
    const char* pressedIcon;
};

const Adjustment ADJUSTMENTS[ADJUSTMENT_COUNT] = {
    {&LuFilterSettings::mBrightness, 100, "/Res/WQbrightne.png", "/Res/WQbrighsel.png"},
    {&LuFilterSettings::mGamma, 50, "/Res/WQgamma.png", "/Res/WQgammasel.png"},
    {&LuFilterSettings::mContrast, 100, "/Res/WQcontrast.png", "/Res/WQcontrsel.png"},
    {&LuFilterSettings::mSaturation, 100, "/Res/WQsaturati.png", "/Res/WQsatursel.png"},
};

bool isAdjustment(int index)
{
    return index >= 0 && index < ADJUSTMENT_COUNT;
}

std::unique_ptr<Graphics::Bitmap> iconFrom(const char* path)
{
    return std::unique_ptr<Graphics::Bitmap>(
        LuFunctions::getBmpFrom(path, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
}

} // namespace

void LuStdForm::activateNextFilterUI(bool redraw)
{
    // -1 (none) and 3 both go on to 0.
    const int next = (mActiveFilterUI + 1) % ADJUSTMENT_COUNT;
    mActiveFilterUI = static_cast<signed char>(next < 0 ? 0 : next);
    const Adjustment& a = ADJUSTMENTS[mActiveFilterUI];
    if (mButtonFilter) {
        // A picture that cannot be loaded leaves the button's earlier one.
        if (const auto normal = iconFrom(a.normalIcon))
            mButtonFilter->SetNormalBackgroundBitmap(*normal);
        if (const auto pressed = iconFrom(a.pressedIcon))
            mButtonFilter->SetPressedBackgroundBitmap(*pressed);
    }
    // A programmatic value tells nobody, so nothing is processed.
    if (mSlider) mSlider->setVal(mFilterSettings.*a.value);
    if (!redraw) return;
    for (Ui::Control* c :
         {static_cast<Ui::Control*>(mSlider), static_cast<Ui::Control*>(mButtonFilter)}) {
        if (!c) continue;
        c->Draw();
        c->Show();
    }
}

void LuStdForm::syncToSlider()
{
    if (!mSlider || !isAdjustment(mActiveFilterUI)) return;
    int& value = mFilterSettings.*ADJUSTMENTS[mActiveFilterUI].value;
    const int v = mSlider->getVal();
    if (v == value) return;
    // While the worker computes the picture of the current value, the slider keeps showing it.
    if (mBusy) {
        mSlider->setVal(value);
        return;
    }
    // A value whose picture cannot be computed is not taken: the record stays what is shown.
    const int before = value;
    value = v;
    if (processImmediateFilters()) return;
    value = before;
    mSlider->setVal(before);
}

void LuStdForm::stepSlider(int delta)
{
    if (!mSlider) return;
    const int v = mSlider->getVal() + delta;
    if (v < mSlider->getMin() || v > mSlider->getMax()) return;
    mSlider->setVal(v);
    syncToSlider();
}

void LuStdForm::onButtonFilter()
{
    activateNextFilterUI(true);
}

void LuStdForm::onButtonDec()
{
    stepSlider(-1);
}

void LuStdForm::onButtonInc()
{
    stepSlider(+1);
}

void LuStdForm::onButtonRes()
{
    if (mSlider && isAdjustment(mActiveFilterUI))
        mSlider->setVal(ADJUSTMENTS[mActiveFilterUI].neutral);
    syncToSlider();
}

void LuStdForm::onButtonAut()
{
    toggleSwitch(mFilterSettings.mAuto, mAutToggler);
}

void LuStdForm::onButtonAwb()
{
    toggleSwitch(mFilterSettings.mWhiteBalance, mAwbToggler);
}

void LuStdForm::toggleSwitch(bool& flag, LuToggler* toggler)
{
    flag = !flag;
    if (processImmediateFilters()) {
        if (toggler) toggler->toggleTo(flag, false);
        return;
    }
    // As for a value: a switch whose picture cannot be computed stays as it was.
    flag = !flag;
}

void LuStdForm::setControlsShowState(bool show)
{
    Ui::Control* const controls[] = {mSlider,    mButtonFilter, mButtonDec, mButtonInc,
                                     mButtonRes, mButtonAut,    mButtonAwb, mButton100};
    for (Ui::Control* c : controls)
        if (c) c->SetShowState(show);
}

void LuStdForm::updateControlsShowState()
{
    setControlsShowState(mShowControls && mStaticShowOverlayControls);
}

void LuStdForm::onToGrey()
{
    // Grey is a saturation of 0, undone like any adjustment.
    if (mFilterSettings.mSaturation == 0) return;
    // As for any value: a grey whose picture cannot be computed is not taken.
    const int before = mFilterSettings.mSaturation;
    mFilterSettings.mSaturation = 0;
    if (!processImmediateFilters()) {
        mFilterSettings.mSaturation = before;
        return;
    }
    if (mSlider && isAdjustment(mActiveFilterUI) &&
        ADJUSTMENTS[mActiveFilterUI].value == &LuFilterSettings::mSaturation)
        mSlider->setVal(0);
}
