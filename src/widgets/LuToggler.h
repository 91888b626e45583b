// Makes a push button a two-state button by its background pictures: the normal background
// shows the current state's picture, the pressed background the other state's, so the finger
// sees what a tap would switch to. Pressing does not toggle: the button's owner hears the
// action and calls toggleTo.
//
// The toggler does not own the button. Pictures are loaded from their files each time they
// are applied (the button keeps its own copies).
//
// Threads: main thread only.
#pragma once

#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/controls/Button.h"

class LuToggler
{
public:
    LuToggler(Osp::Ui::Controls::Button& button, const Osp::Base::String& bmpActPath,
              const Osp::Base::String& bmpDeactPath, bool activated);
    virtual ~LuToggler() = default;

    // Loads and applies both pictures, the activated one first. Fails at the first picture that
    // is missing, cannot be decoded or is not exactly the button's size; a picture applied
    // before that stays on the button.
    Osp::Base::result Construct();

    // Nothing happens for the current state. Otherwise both pictures are loaded again and
    // applied; with `redraw` the button is drawn and shown at once. A picture that cannot be
    // loaded leaves that background as it was.
    void toggleTo(bool activated, bool redraw);

    // Applies the picture of one state as the current state needs it and deletes it; null
    // applies nothing.
    void useBmpActivated(const Osp::Graphics::Bitmap* bmp);
    void useBmpDeactivated(const Osp::Graphics::Bitmap* bmp);

    // The state's picture as a new ARGB8888 bitmap owned by the caller; null when it cannot be
    // loaded.
    Osp::Graphics::Bitmap* getBmpAct() const;
    Osp::Graphics::Bitmap* getBmpDeact() const;

private:
    // Applies the picture as the normal background when `asNormal`, else as the pressed one.
    void use(const Osp::Graphics::Bitmap* bmp, bool asNormal);

    Osp::Ui::Controls::Button& mButton;
    Osp::Base::String mBmpActPath;
    Osp::Base::String mBmpDeactPath;
    bool mActivated;
};
