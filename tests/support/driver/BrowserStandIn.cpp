#include "support/driver/BrowserStandIn.h"

#include "platform/base/String.h"

#include <memory>

namespace {

class Provider : public Osp::App::AppControl::Provider
{
public:
    Osp::Base::result Start(const Osp::Base::Collection::IList* args,
                            Osp::App::IAppControlEventListener*) override
    {
        const auto* address = args && args->GetCount() > 0
                                  ? dynamic_cast<const Osp::Base::String*>(args->GetAt(0))
                                  : nullptr;
        // A start without a string argument is recorded too, as "", so the list's size still
        // counts the starts.
        BrowserStandIn::Opened().push_back(address ? address->ToUtf8() : "");
        return Osp::Base::E_SUCCESS;
    }
};

} // namespace

BrowserStandIn::BrowserStandIn()
    : mReplaced(Osp::App::AppManager::RegisterProvider(
          Osp::App::APPCONTROL_BROWSER, Osp::App::OPERATION_MAIN,
          [] { return std::unique_ptr<Osp::App::AppControl::Provider>(new Provider()); }))
{
    Opened().clear();
}

BrowserStandIn::~BrowserStandIn()
{
    Osp::App::AppManager::RegisterProvider(Osp::App::APPCONTROL_BROWSER, Osp::App::OPERATION_MAIN,
                                           mReplaced);
}

std::vector<std::string>& BrowserStandIn::Opened()
{
    static std::vector<std::string> opened;
    return opened;
}
