// A short sequence of pictures. Play shows the frames once, each for its duration, and then
// tells the animation listeners that it stopped; Stop ends it at once without telling them.
// The animation keeps copies of the frames it was made with.
#pragma once

#include "platform/base/IList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"

#include <memory>

namespace Osp::Ui::Controls {

// One picture of an animation, copied, and how long it stays (milliseconds, at least 1).
class AnimationFrame : public Base::Object
{
public:
    AnimationFrame(const Graphics::Bitmap& frame, long duration);
    ~AnimationFrame() override;
    long GetDuration() const;

    struct Picture;
    const Picture& GetPicture() const { return *mPicture; }

private:
    std::unique_ptr<Picture> mPicture;
    long mDuration;
};

enum AnimationStatus
{
    ANIMATION_STOPPED = 0,
    ANIMATION_PLAYING = 1,
};

class Animation : public Control
{
public:
    Animation();
    ~Animation() override;

    // `frames` holds AnimationFrame objects (the caller keeps them); an empty list, or one with
    // anything else in it, is E_INVALID_ARG.
    Base::result Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& frames);
    Base::result Play(); // from the first frame; playing again restarts
    Base::result Stop();
    AnimationStatus GetStatus() const;
    int GetCurrentFrameIndex() const;
    void AddAnimationEventListener(IAnimationEventListener& listener);
    void RemoveAnimationEventListener(IAnimationEventListener& listener);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Ui::Controls
