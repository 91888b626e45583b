// The slider's drag: a press near the knob starts it, moves set the value, the release tells.
#include "widgets/LuSlider.h"

#include <algorithm>
#include <cstdint>

using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

namespace {
// How far beside the knob a press still grabs it.
constexpr int GRAB_MARGIN = 20;
} // namespace

void LuSlider::OnTouchPressed(const Osp::Ui::Control&, const Point& currentPosition,
                              const Osp::Ui::TouchEventInfo&)
{
    if (!mEnabled) return;
    const int x = currentPosition.x;
    if (x >= mSlidePos - GRAB_MARGIN && x < mSlidePos + mSlideWidth + GRAB_MARGIN)
        mDragX = mSlidePos;
}

void LuSlider::OnTouchMoved(const Osp::Ui::Control&, const Point& currentPosition,
                            const Osp::Ui::TouchEventInfo&)
{
    if (!mEnabled || mDragX < 0) return;
    const Rectangle r = getCurrentRect();
    if (r.width <= 0 || r.height <= 0) {
        mDragX = -1;
        return;
    }
    const int x = std::clamp(currentPosition.x, 0, r.width);
    if (x == mDragX) return;
    // The product is taken in 64 bits: a wide range times a wide placement overflows 32.
    const std::int64_t offset = std::int64_t(x) * mRange / r.width;
    setVal(static_cast<int>(std::clamp<std::int64_t>(mMin + offset, mMin, mMax)));
    mDragX = x;
}

void LuSlider::OnTouchReleased(const Osp::Ui::Control&, const Point&,
                               const Osp::Ui::TouchEventInfo&)
{
    if (!mEnabled || mDragX < 0) return;
    mDragX = -1;
    emitValChanged();
}
