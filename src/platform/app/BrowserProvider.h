// The browser application control on the desktop: the user's default browser, for web
// addresses only, so that no other kind of link (files, mail, custom handlers) is ever opened.
#pragma once

#include "platform/app/AppControl.h"

namespace Osp::App {

class BrowserProvider : public AppControl::Provider
{
public:
    // The address that a start request names: `args` must hold exactly one String, "url:"
    // followed by an absolute http or https address with a host. E_INVALID_ARG otherwise.
    static Base::result AddressOf(const Base::Collection::IList* args, Base::String& address);

    // Opens the address in the desktop's browser; a refused request opens nothing. The browser
    // gives no answer, so `listener` is not called. E_SYSTEM when the desktop cannot open it
    // (there is no desktop without the screen layer's application object).
    Base::result Start(const Base::Collection::IList* args,
                       IAppControlEventListener* listener) override;
};

} // namespace Osp::App
