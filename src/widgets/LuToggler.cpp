/*
 * Loads the two state pictures and sets each as the button's normal or pressed background.
 * Construct and toggleTo take the same path: getBmpAct or getBmpDeact makes a new bitmap,
 * useBmpActivated or useBmpDeactivated compares its state with mActivated, and use applies and
 * deletes it. The size check is made in Construct only.
 */
#include "widgets/LuToggler.h"

#include "imaging/Files.h"

#include <memory>

using Osp::Base::E_FAILURE;
using Osp::Base::E_SUCCESS;
using Osp::Base::result;
using Osp::Graphics::Bitmap;

namespace {

// False for null too, so one test covers a failed load and a wrong size.
bool fits(const Bitmap* bmp, const Osp::Ui::Controls::Button& button)
{
    return bmp && bmp->GetWidth() == button.GetWidth() && bmp->GetHeight() == button.GetHeight();
}

} // namespace

LuToggler::LuToggler(Osp::Ui::Controls::Button& button, const Osp::Base::String& bmpActPath,
                     const Osp::Base::String& bmpDeactPath, bool activated)
    : mButton(button), mBmpActPath(bmpActPath), mBmpDeactPath(bmpDeactPath), mActivated(activated)
{}

result LuToggler::Construct()
{
    Bitmap* act = getBmpAct();
    if (!fits(act, mButton)) {
        // A refused bitmap never reaches use, which would have deleted it, so it is deleted here.
        delete act;
        return Osp::Base::Report(E_FAILURE);
    }
    useBmpActivated(act);
    Bitmap* deact = getBmpDeact();
    if (!fits(deact, mButton)) {
        delete deact;
        return Osp::Base::Report(E_FAILURE);
    }
    useBmpDeactivated(deact);
    mButton.RequestRedraw(true);
    return Osp::Base::Report(E_SUCCESS);
}

void LuToggler::toggleTo(bool activated, bool redraw)
{
    if (activated == mActivated) return;
    // Must change before the pictures are applied, because both useBmp methods read it to choose
    // the background.
    mActivated = activated;
    useBmpActivated(getBmpAct());
    useBmpDeactivated(getBmpDeact());
    if (!redraw) return;
    mButton.Draw();
    mButton.Show();
}

void LuToggler::useBmpActivated(const Bitmap* bmp)
{
    use(bmp, mActivated);
}

void LuToggler::useBmpDeactivated(const Bitmap* bmp)
{
    use(bmp, !mActivated);
}

void LuToggler::use(const Bitmap* bmp, bool asNormal)
{
    const std::unique_ptr<const Bitmap> owned(bmp);
    if (!owned) return;
    if (asNormal)
        mButton.SetNormalBackgroundBitmap(*owned);
    else
        mButton.SetPressedBackgroundBitmap(*owned);
}

Bitmap* LuToggler::getBmpAct() const
{
    return LuFunctions::getBmpFrom(mBmpActPath, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

Bitmap* LuToggler::getBmpDeact() const
{
    return LuFunctions::getBmpFrom(mBmpDeactPath, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}
