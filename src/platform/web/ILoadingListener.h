// What a web control tells about its loading. Callbacks come after the call that started the
// loading has returned, on the main thread.
#pragma once

#include "platform/base/String.h"
#include "platform/web/HttpHeader.h"

namespace Osp::Web::Controls {

enum LoadingErrorType
{
    WEB_ERROR_UNKNOWN = 0,
    WEB_FILE_ACCESS_FAILED = 1, // a local page that is missing or outside /Res
    WEB_INVALID_URL = 2,        // an address the control cannot show
};

enum WebNavigationType
{
    WEB_NAVIGATION_LINK_CLICKED = 0,
    WEB_NAVIGATION_OTHER = 5,
};

enum DecisionPolicy
{
    WEB_DECISION_DOWNLOAD = 0,
    WEB_DECISION_CONTINUE = 1, // the control shows the data itself
    WEB_DECISION_IGNORE = 2,
};

// A server's request for a user name and password.
class AuthenticationChallenge : public Base::Object
{};

// The answer to a challenge; the desktop's control never asks (its pages are local files).
class Credentials : public Base::Object
{
public:
    Base::String user;
    Base::String password;
};

class ILoadingListener
{
public:
    virtual ~ILoadingListener() = default;
    virtual void OnEstimatedProgress(int progress) = 0; // percent
    virtual void OnHttpAuthenticationCanceled() = 0;
    // A new answer owned by the control, or null to supply none.
    virtual Credentials*
    OnHttpAuthenticationRequestedN(const Base::String& host, const Base::String& realm,
                                   const AuthenticationChallenge& challenge) = 0;
    virtual void OnLoadingStarted() = 0;
    virtual void OnLoadingCanceled() = 0;
    virtual void OnLoadingErrorOccurred(LoadingErrorType error, const Base::String& reason) = 0;
    virtual void OnLoadingCompleted() = 0;
    // True when the listener takes the navigation over: the control then does not follow it.
    virtual bool OnLoadingRequested(const Base::String& url, WebNavigationType type) = 0;
    virtual void OnPageTitleReceived(const Base::String& title) = 0;
    virtual DecisionPolicy OnWebDataReceived(const Base::String& mime,
                                             const Net::Http::HttpHeader& header) = 0;
};

} // namespace Osp::Web::Controls
