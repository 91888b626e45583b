// The scale dialog: the preview, the height slider and the labels that follow it.
#include "widgets/LuMultiPopup.h"

#include "widgets/LuEventLabel.h"
#include "widgets/LuPercentOfOrgLabel.h"
#include "widgets/LuSlider.h"
#include "widgets/LuWidthForHeightEventLabel.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"

#include "platform/base/Integer.h"

#include <cmath>
#include <memory>
#include <new>

using Osp::Base::E_SUCCESS;
using Osp::Base::Integer;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;
using Osp::Ui::Controls::Label;

namespace {

constexpr int SLIDER_HEIGHT = 30;
constexpr int GAP = 2;       // between the preview and the slider
constexpr int LABEL_GAP = 4; // left of the label column and between its labels

// The rectangle moved up by its own height and the gap.
Rectangle above(const Rectangle& r)
{
    return Rectangle(r.x, r.y - r.height - LABEL_GAP, r.width, r.height);
}

} // namespace

void LuMultiPopup::setupScaleMode(const Bitmap& bmp)
{
    delete mPreviewBmp;
    mPreviewBmp = new (std::nothrow) Bitmap();
    mOrgDim = Dimension(-1, -1);
    mOrgIs32Bit = false;

    const int w = bmp.GetWidth();
    const int h = bmp.GetHeight();
    const Dimension previewDim(mScalePreviewDimLength, mScalePreviewDimLength);
    // The longer side fills the square; the shorter one is rounded to the nearest pixel.
    const auto shorterSide = [](int shorter, int longer) {
        return static_cast<int>(
            std::floor(double(mScalePreviewDimLength) * shorter / longer + 0.5));
    };
    Dimension d = previewDim;
    if (w < h) d.width = shorterSide(w, h);
    if (h < w) d.height = shorterSide(h, w);

    const std::unique_ptr<Bitmap> scaled(LuFunctions::createScaled(d, bmp));
    const bool made =
        mPreviewBmp && scaled &&
        mPreviewBmp->Construct(previewDim, scaled->GetPixelColorFormat()) == E_SUCCESS &&
        LuFunctions::bmpToBmpCenter(*mPreviewBmp, *scaled);
    if (!made) {
        delete mPreviewBmp;
        mPreviewBmp = nullptr;
        return;
    }
    mOrgDim = Dimension(w, h);
    mOrgIs32Bit = bmp.GetPixelColorFormat() != Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
}

bool LuMultiPopup::buildScale()
{
    if (!mPreviewBmp) return false;
    if (SetTitleText(LuFunctions::getResStr("IDS_STD_SCALE")) != E_SUCCESS ||
        SetSize(mScaleDim.width, mScaleDim.height) != E_SUCCESS)
        return false;
    const Dimension c = clientDim();

    const Rectangle preview((c.width - mScalePreviewDimLength) / 2, MARGIN, mScalePreviewDimLength,
                            mScalePreviewDimLength);
    auto* previewLabel = new (std::nothrow) Label();
    if (!previewLabel || previewLabel->Construct(preview, "") != E_SUCCESS ||
        previewLabel->SetBackgroundBitmap(*mPreviewBmp) != E_SUCCESS) {
        delete previewLabel;
        return false;
    }
    if (!adopt(previewLabel)) return false;

    // A column of four labels right of the slider, bottom-aligned with it; from the top:
    // percent, width, "x", height.
    const Rectangle slider(preview.x, preview.y + preview.height + GAP, preview.width,
                           SLIDER_HEIGHT);
    const int labelX = slider.x + slider.width + LABEL_GAP;
    const Rectangle heightBounds(labelX, slider.y + slider.height - slider.height / 2,
                                 c.width - 2 * MARGIN - (slider.x + slider.width),
                                 slider.height / 2);
    const Rectangle timesBounds = above(heightBounds);
    const Rectangle widthBounds = above(timesBounds);
    const Rectangle percentBounds = above(widthBounds);

    // Each label is added before the next is made, so a failure leaves nothing unowned.
    auto* percent = new (std::nothrow) LuPercentOfOrgLabel(mOrgDim.height);
    if (!addTextLabel(percent, percentBounds, "100%")) return false;
    if (!addTextLabel(new (std::nothrow) Label(), timesBounds, "x")) return false;
    auto* heightLabel = new (std::nothrow) LuEventLabel();
    if (!addTextLabel(heightLabel, heightBounds, Integer::ToString(mOrgDim.height))) return false;
    auto* widthLabel = new (std::nothrow) LuWidthForHeightEventLabel(mOrgDim);
    if (!addTextLabel(widthLabel, widthBounds, Integer::ToString(mOrgDim.width))) return false;

    int minH = -1;
    int maxH = -1;
    LuFunctions::fillMinMaxHeight(mOrgIs32Bit, mOrgDim, minH, maxH);
    if (minH < LuFunctions::minBmpDimLength || maxH <= minH) return false;

    // The height label stands in the first receiver's place; the slider itself is the popup's.
    auto* heightSlider =
        new (std::nothrow) LuSlider(heightLabel, slider, minH, maxH, true, widthLabel, percent);
    if (!heightSlider || heightSlider->Construct(mOrgDim.height) != E_SUCCESS) {
        delete heightSlider;
        return false;
    }
    heightSlider->SetName(HEIGHT_SLIDER_NAME);
    if (!adopt(heightSlider)) return false;

    return addButton(centredButton(c), LuFunctions::getResStr("IDS_NEXT"), mActionID);
}

Dimension LuMultiPopup::getScaleResult() const
{
    if (mMode != SCALE) return Dimension(-1, -1);
    const auto* heightSlider = dynamic_cast<const LuSlider*>(GetControl(HEIGHT_SLIDER_NAME, false));
    if (!heightSlider) return Dimension(-1, -1);
    const int h = heightSlider->getVal();
    return Dimension(getWidthForHeightAR(h, mOrgDim), h);
}
