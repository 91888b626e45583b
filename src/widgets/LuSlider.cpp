/*
 * Holds an integer within a fixed range and posts it to as many as three receivers. The
 * constructors just store their arguments; Construct checks them and creates the panel in the
 * rectangle that suits the orientation. A new value given to setVal is stored first, then posted
 * if every change is to be reported, and a redraw is requested last.
 */
#include "widgets/LuSlider.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"

#include <cstdint>
#include <new>

using Osp::Base::E_FAILURE;
using Osp::Base::E_SUCCESS;
using Osp::Base::result;
using Osp::Graphics::Rectangle;

namespace {

constexpr int MIN_WIDTH = 50;
constexpr int MIN_HEIGHT = 5;

bool placementFits(const Rectangle& r)
{
    return r.x >= 0 && r.y >= 0 && r.width >= MIN_WIDTH && r.height >= MIN_HEIGHT;
}

// Wraps instead of overflowing for arguments that Construct refuses anyway.
int rangeOf(int min, int max)
{
    // The constructors call this before the limits are checked. Limits of -1 and 2147483647 differ
    // by 2147483648, which 64 bits hold but an int does not.
    return static_cast<int>(std::int64_t(max) - min);
}

} // namespace

// The form has two roles: it picks the rectangle by its orientation and is the first receiver.
LuSlider::LuSlider(Osp::Ui::Controls::Form* form, const Rectangle& portraitRect,
                   const Rectangle& landscapeRect, int min, int max, bool emitOnEveryChange,
                   Osp::Ui::Control* receiver)
    : mForm(form), mReceiver1(form), mPortraitRect(portraitRect), mLandscapeRect(landscapeRect),
      mMin(min), mMax(max), mRange(rangeOf(min, max)), mEmitOnEveryChange(emitOnEveryChange),
      mReceiver2(receiver), mReceiver3(nullptr)
{}

// Without a form, one rectangle serves both orientations, and `parent` is stored as the first
// receiver.
LuSlider::LuSlider(Osp::Ui::Control* parent, const Rectangle& rect, int min, int max,
                   bool emitOnEveryChange, Osp::Ui::Control* receiver2, Osp::Ui::Control* receiver3)
    : mForm(nullptr), mReceiver1(parent), mPortraitRect(rect), mLandscapeRect(rect), mMin(min),
      mMax(max), mRange(rangeOf(min, max)), mEmitOnEveryChange(emitOnEveryChange),
      mReceiver2(receiver2), mReceiver3(receiver3)
{}

result LuSlider::Construct(int initialVal)
{
    mDragX = -1;
    mEnabled = true;
    mVal = initialVal;
    mSlidePos = initialVal; // until the first draw places the knob
    // Both limits are valid values, but they must differ. With min at least 0, the stored range is
    // then positive and has not wrapped.
    const bool valid = mMin >= 0 && mMin < mMax && initialVal >= mMin && initialVal <= mMax &&
                       placementFits(mPortraitRect) && placementFits(mLandscapeRect);
    if (!valid) return Osp::Base::Report(E_FAILURE);
    const Rectangle current = getCurrentRect();
    if (current.width <= 0 || current.height <= 0) return Osp::Base::Report(E_FAILURE);
    return Panel::Construct(current);
}

void LuSlider::setVal(int v)
{
    // A value outside the range is ignored, not clamped: with limits 10 and 200, 250 changes
    // nothing. An unchanged value posts no event.
    if (v < mMin || v > mMax || v == mVal) return;
    mVal = v;
    if (mEmitOnEveryChange) emitValChanged();
    RequestRedraw(true);
}

result LuSlider::SetEnabled(bool enable)
{
    mEnabled = enable;
    return Panel::SetEnabled(enable);
}

result LuSlider::OnInitializing()
{
    AddTouchEventListener(*this);
    return E_SUCCESS;
}

Rectangle LuSlider::getCurrentRect() const
{
    if (!mForm) return mPortraitRect;
    switch (mForm->GetOrientationStatus()) {
    case Osp::Ui::ORIENTATION_STATUS_NONE:
    case Osp::Ui::ORIENTATION_STATUS_PORTRAIT:
    case Osp::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE:
        return mPortraitRect;
    case Osp::Ui::ORIENTATION_STATUS_LANDSCAPE:
    case Osp::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE:
        return mLandscapeRect;
    }
    return Rectangle();
}

void LuSlider::emitValChanged()
{
    // Every receiver gets a list of its own, because receivers such as LuEventLabel delete the one
    // they are given; a shared list would be deleted twice.
    for (Osp::Ui::Control* receiver : {mReceiver1, mReceiver2, mReceiver3}) {
        if (!receiver) continue;
        auto* list = new (std::nothrow) Osp::Base::Collection::ArrayList();
        auto* value = new (std::nothrow) Osp::Base::Integer(mVal);
        // On any failure the value is not in the list, so both are deleted separately; this
        // receiver is skipped and the next still gets its event.
        if (!list || !value || list->Construct(10) != E_SUCCESS || list->Add(value) != E_SUCCESS) {
            delete list;
            delete value;
            continue;
        }
        receiver->SendUserEvent(VALUE_EVENT_ID, list);
    }
}
