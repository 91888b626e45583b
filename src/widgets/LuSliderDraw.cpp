// The slider's look: a rounded range bar filled up to the knob's centre, and the knob.
#include "widgets/LuSlider.h"

#include "platform/graphics/Canvas.h"

#include <cstdint>
#include <memory>

using Osp::Base::E_FAILURE;
using Osp::Base::E_SUCCESS;
using Osp::Base::result;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;

const Color LuSlider::mRangeColor(20, 44, 248, 204);
const Color LuSlider::mRangeBorderColor(36, 42, 100, 255);
const Color LuSlider::mSlideColor(4, 88, 172, 255);
const Color LuSlider::mSlideBorderColor(18, 46, 72, 255);

namespace {

const Dimension rangeArcDim(4, 4);
const Dimension slideArcDim(5, 5);
constexpr int BORDER_LINE_WIDTH = 3;

} // namespace

// Leaves the knob's place in mSlidePos, which OnTouchPressed reads, so a press is judged by the
// last drawing. The first step that fails ends the drawing with its result.
result LuSlider::OnDraw()
{
    const Rectangle place = getCurrentRect();
    if (place.width <= 0 || place.height <= 0) return E_FAILURE;
    if (GetBounds() != place) {
        const result r = SetBounds(place);
        if (r != E_SUCCESS) return r;
    }
    const int w = place.width;
    const int h = place.height;

    // The knob is centred on the value's position and kept one pixel inside each end.
    const std::int64_t centre = std::int64_t(w) * (std::int64_t(mVal) - mMin) / mRange;
    // With a width of 200, mMin 0 and mRange 100, a value of 50 gives centre 100 and left edge 90.
    // Value 0 gives -10, raised to 1. Value 100 gives 190, whose right edge 210 passes the width,
    // so it becomes 179.
    mSlidePos = static_cast<int>(centre) - mSlideWidth / 2;
    if (mSlidePos <= 0) mSlidePos = 1;
    if (mSlidePos + mSlideWidth >= w) mSlidePos = w - mSlideWidth - 1;
    // Reached for widths of 21 or less, where the knob and its one-pixel margins have no room.
    if (mSlidePos <= 0) return E_FAILURE;

    std::unique_ptr<Osp::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_FAILURE;
    canvas->SetBackgroundColor(Color::COLOR_MAGENTA);
    result r = canvas->Clear();
    if (r != E_SUCCESS) return r;
    if (h / 4 == 0) return E_FAILURE;

    // At a height of 40 the bar starts at 11 and is 18 high, about the middle half.
    const Rectangle range(1, h / 4 + 1, w - 2, h / 2 - 2);
    // Filled up to the pixel before the knob's centre.
    const Rectangle filled(1, range.y, mSlidePos + mSlideWidth / 2 - 1, range.height);
    const Rectangle knob(mSlidePos, 1, mSlideWidth, h - 2);
    if ((r = canvas->FillRoundRectangle(mRangeColor, filled, rangeArcDim)) != E_SUCCESS) return r;
    canvas->SetForegroundColor(mRangeBorderColor);
    if ((r = canvas->SetLineWidth(BORDER_LINE_WIDTH)) != E_SUCCESS) return r;
    if ((r = canvas->DrawRoundRectangle(range, rangeArcDim)) != E_SUCCESS) return r;
    if ((r = canvas->SetLineWidth(1)) != E_SUCCESS) return r;
    // The knob comes after the bar so that it covers the end of the fill and the border beneath.
    if ((r = canvas->FillRoundRectangle(mSlideColor, knob, slideArcDim)) != E_SUCCESS) return r;
    canvas->SetForegroundColor(mSlideBorderColor);
    if ((r = canvas->SetLineWidth(BORDER_LINE_WIDTH)) != E_SUCCESS) return r;
    return canvas->DrawRoundRectangle(knob, slideArcDim);
}
