/*
 * Shows a series of pictures one after another, each for its own time, and tells listeners when
 * the last one's time is up. Construct copies the frames and sets up the timer; Play starts at the
 * first frame, each timeout moves to the next and arms the timer again, and painting draws
 * whichever frame is current.
 */
#include "platform/ui/controls/Animation.h"

#include "platform/base/Result.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/controls/Look.h"

#include <QTimer>

#include <vector>

namespace Osp::Ui::Controls {

using Base::result;

struct AnimationFrame::Picture
{
    QImage image;
};

// A duration below 1 counts as 1.
AnimationFrame::AnimationFrame(const Graphics::Bitmap& frame, long duration)
    : mPicture(std::make_unique<Picture>(Picture{Look::ImageOf(frame)})),
      mDuration(std::max(1L, duration))
{}

AnimationFrame::~AnimationFrame() = default;

long AnimationFrame::GetDuration() const
{
    return mDuration;
}

struct Animation::State
{
    struct Frame
    {
        QImage image;
        long duration;
    };
    std::vector<Frame> frames;
    int current = 0;
    bool playing = false;
    QTimer* timer = nullptr; // a child of the widget
    ListenerList<IAnimationEventListener> listeners;
};

Animation::Animation() : mState(std::make_unique<State>()) {}

Animation::~Animation() = default;

result Animation::Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& frames)
{
    // Gathered before Build, so a bad item or an empty list fails with the control still unbuilt,
    // and later changes to the caller's list have no effect.
    std::vector<State::Frame> copies;
    for (int i = 0; i < frames.GetCount(); ++i) {
        const auto* f = dynamic_cast<const AnimationFrame*>(frames.GetAt(i));
        if (!f) return Base::Report(Base::E_INVALID_ARG);
        copies.push_back({f->GetPicture().image, f->GetDuration()});
    }
    if (copies.empty()) return Base::Report(Base::E_INVALID_ARG);
    Impl& impl = GetImpl();
    const result r = Base::Report(impl.Build(rect));
    if (Base::IsFailed(r)) return r;
    State* s = mState.get();
    s->frames = std::move(copies);
    s->timer = new QTimer(impl.widget);
    s->timer->setSingleShot(true);
    // With durations 100, 200 and 50 the picture changes after 100 and 300 and the listeners are
    // called at 350, the last frame still showing. The widget as context drops the connection when
    // it goes.
    QObject::connect(s->timer, &QTimer::timeout, impl.widget, [this, s, &impl] {
        if (s->current + 1 < int(s->frames.size())) {
            ++s->current;
            s->timer->start(int(s->frames[s->current].duration));
            impl.Update();
            return;
        }
        s->playing = false;
        // A listener may delete this control, and s goes with it, so the guard is checked before s
        // is read.
        QPointer<QWidget> guard(impl.widget);
        for (IAnimationEventListener* l : s->listeners.Snapshot()) {
            if (!guard) return;
            if (s->listeners.Contains(l)) l->OnAnimationStopped(*this);
        }
    });
    impl.paintLook = [s](QPainter& p, const QRect& r) {
        Look::DrawImage(p, r, s->frames[s->current].image);
    };
    return r;
}

result Animation::Play()
{
    State& s = *mState;
    if (!s.timer) return Base::Report(Base::E_INVALID_STATE);
    // Play during playback starts over; starting an active timer restarts its wait.
    s.current = 0;
    s.playing = true;
    s.timer->start(int(s.frames[0].duration));
    GetImpl().Update();
    return Base::Report(Base::E_SUCCESS);
}

result Animation::Stop()
{
    State& s = *mState;
    if (!s.timer) return Base::Report(Base::E_INVALID_STATE);
    // The current frame stays and no listener is called; they hear only a run that reaches its
    // end.
    s.timer->stop();
    s.playing = false;
    return Base::Report(Base::E_SUCCESS);
}

AnimationStatus Animation::GetStatus() const
{
    return mState->playing ? ANIMATION_PLAYING : ANIMATION_STOPPED;
}

int Animation::GetCurrentFrameIndex() const
{
    return mState->current;
}

void Animation::AddAnimationEventListener(IAnimationEventListener& listener)
{
    mState->listeners.Add(listener);
}

void Animation::RemoveAnimationEventListener(IAnimationEventListener& listener)
{
    mState->listeners.Remove(listener);
}

} // namespace Osp::Ui::Controls
