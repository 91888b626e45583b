// Scaling: to the size at which the area on the screen would show at 100 %, or to the size
// chosen in the scale dialog; both are checked and confirmed the same way.
#include "forms/LuStdForm.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "widgets/LuMultiPopup.h"

#include <cstdint>

using namespace Osp;
using Base::String;
using Graphics::Dimension;
using Graphics::Rectangle;

void LuStdForm::onScaleVisible()
{
    // The view last drawn, not the one last requested, sets the scale; before a first draw there
    // is none and nothing happens.
    const Rectangle& v = mViewRectDrawn[oI()];
    if (v == LuFunctions::invalidRect || v.width <= 0) return;
    // A form 240 wide showing 480 picture pixels gives 0.5, so a 1000 x 800 picture is offered 500
    // x 400.
    const double f = double(GetWidth()) / v.width;
    const Dimension cur(mBmpOrg->GetWidth(), mBmpOrg->GetHeight());
    scale(cur, Dimension(int(f * cur.width + 0.5), int(f * cur.height + 0.5)));
}

void LuStdForm::onScaleDialog()
{
    mPopup->setupScaleMode(*mBmpDisplay);
    mPopup->setMode(LuMultiPopup::SCALE);
    // The mode is read back, so the popup opens only if it really switched to scaling.
    if (mPopup->getMode() != LuMultiPopup::SCALE) {
        showError("Could not start scaling!");
        return;
    }
    mPopup->show();
}

void LuStdForm::scale(const Dimension& cur, const Dimension& target)
{
    using namespace LuFunctions;
    // Without a displayed picture the high-colour limit applies.
    const bool rgb565 =
        mBmpDisplay && mBmpDisplay->GetPixelColorFormat() == Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    // The area is tested before the sides are capped, hence 64 bits: 50000 x 50000 would overflow
    // a 32-bit int.
    const std::int64_t limit = rgb565 ? maxBmpPixCount : maxBmpPixCountHighColour;
    const int w = target.width, h = target.height;
    const char* refusal = nullptr;
    if (w == cur.width && h == cur.height)
        refusal = "IDS_STD_NOSCALENEEDED100";
    else if (std::int64_t(w) * h > limit)
        refusal = "IDS_STD_SCALEWOULDBEBIG";
    else if (w < minBmpDimLength || h < minBmpDimLength)
        refusal = "IDS_STD_SCALEWOULDBESMALL";
    else if (w > maxBmpDimLength || h > maxBmpDimLength)
        refusal = "IDS_STD_SCALEWOULDBEBIG";
    if (refusal) {
        showNote(refusal);
        return;
    }
    String text = getResStr("IDS_STD_REALLYSCALETO");
    // The percentage comes from the heights alone: 800 to 400 reads 50.
    text.Append(int(100.0 * h / cur.height + 0.5));
    text += "% /";
    text.Append(w);
    text += "x";
    text.Append(h);
    text += "pixel?";
    // Nothing is scaled yet; the rectangle's width and height carry the target size with the
    // question.
    askOkCancel(0, Rectangle(0, 0, w, h), "IDS_STD_SCALE", text, "IDS_STD_SCALE", "IDS_CANCEL");
}
