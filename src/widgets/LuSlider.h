// A horizontal value slider drawn by the program: a rounded range bar filled up to the value
// and a rounded knob that a finger drags.
//
// The value stays within min..max. Up to three receivers hear a new value as user event
// VALUE_EVENT_ID with a new list of one new Integer (theirs to delete): at the end of every
// drag, and with `emitOnEveryChange` also at every change of the value, touch or setVal.
//
// A slider on a form keeps a placement per orientation and moves itself to the one of the
// form's current orientation when it is drawn; a slider inside another control has one.
//
// Threads: main thread only; the value events arrive after the current callback, in order.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Panel.h"

class LuSlider : public Osp::Ui::Controls::Panel, public Osp::Ui::ITouchEventListener
{
public:
    static constexpr long VALUE_EVENT_ID = 132019121;

    // On a form: the form is the first receiver, `receiver` (may be null) the second.
    LuSlider(Osp::Ui::Controls::Form* form, const Osp::Graphics::Rectangle& portraitRect,
             const Osp::Graphics::Rectangle& landscapeRect, int min, int max,
             bool emitOnEveryChange, Osp::Ui::Control* receiver);
    // Inside another control: `parent` is the first receiver, the other two may be null.
    LuSlider(Osp::Ui::Control* parent, const Osp::Graphics::Rectangle& rect, int min, int max,
             bool emitOnEveryChange, Osp::Ui::Control* receiver2, Osp::Ui::Control* receiver3);

    // Fails without building anything unless 0 <= min < max, min <= initialVal <= max, and
    // both placements have x, y >= 0, width >= 50 and height >= 5; also when the current
    // placement is empty or the panel cannot be built. The caller then adds the slider.
    Osp::Base::result Construct(int initialVal);

    int getMin() const { return mMin; }
    int getMax() const { return mMax; }
    int getVal() const { return mVal; }
    // A value outside min..max, or the current one, changes nothing and tells nobody.
    void setVal(int v);

    // A disabled slider is drawn as usual but ignores touches.
    Osp::Base::result SetEnabled(bool enable) override;
    Osp::Base::result OnInitializing() override;
    Osp::Base::result OnDraw() override;

    // A drag starts only within 20 pixels of the knob; the knob never jumps to a tap.
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchMoved(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                      const Osp::Ui::TouchEventInfo& touchInfo) override;
    // Ends a drag and tells the receivers, whether or not the value changed.
    void OnTouchReleased(const Osp::Ui::Control& source,
                         const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchDoublePressed(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                              const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                            const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                        const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                         const Osp::Ui::TouchEventInfo&) override
    {}

    static constexpr int mSlideWidth = 20;
    static const Osp::Graphics::Color mRangeColor;
    static const Osp::Graphics::Color mRangeBorderColor;
    static const Osp::Graphics::Color mSlideColor;
    static const Osp::Graphics::Color mSlideBorderColor;

private:
    // The placement for the form's orientation; empty for a status that has none.
    Osp::Graphics::Rectangle getCurrentRect() const;
    void emitValChanged();

    Osp::Ui::Controls::Form* mForm;
    Osp::Ui::Control* mReceiver1;
    Osp::Graphics::Rectangle mPortraitRect;
    Osp::Graphics::Rectangle mLandscapeRect;
    int mMin;
    int mMax;
    int mRange;
    bool mEmitOnEveryChange;
    Osp::Ui::Control* mReceiver2;
    Osp::Ui::Control* mReceiver3;
    int mVal = 0;
    int mDragX = -1;   // last finger x of a drag; -1 when none is in progress
    int mSlidePos = 0; // knob's left edge, in the slider's coordinates, set by OnDraw
    bool mEnabled = true;
};
