// A web page view for the program's local pages.
//
// LoadUrl takes "/Res/..." paths (with an optional "#fragment") and "about:blank"; a page may
// show pictures and follow links inside /Res only. An http or https address, given to LoadUrl or
// followed from a page, opens in the desktop's browser (the browser application control) and
// the page stays; the listener hears OnLoadingCanceled then. Any other address is an error.
// The view handles its own mouse: clicks follow links, the wheel and drags scroll.
//
// Loading a local page: OnLoadingStarted, OnWebDataReceived ("text/html"), OnPageTitleReceived
// (when the page has a title), OnEstimatedProgress(100), OnLoadingCompleted; a page that is
// missing or outside /Res: OnLoadingStarted, OnLoadingErrorOccurred. A followed link first asks
// OnLoadingRequested. All of it after the current callback.
//
// Threads: main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/web/ILoadingListener.h"

#include <memory>

namespace Osp::Web::Controls {

class Web : public Ui::Control
{
public:
    Web();
    ~Web() override;

    Base::result Construct(const Graphics::Rectangle& rect);
    // E_INVALID_STATE before Construct; the outcome goes to the listener.
    Base::result LoadUrl(const Base::String& url);
    // The page shown ("/Res/help/index.html#top", "about:blank"); empty before any.
    Base::String GetUrl() const;
    Base::String GetTitle() const;
    void SetLoadingListener(ILoadingListener* listener); // not owned; null for none

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Osp::Web::Controls
