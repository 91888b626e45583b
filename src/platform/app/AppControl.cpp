/*
 * Finds and starts outside applications through a table that maps a control and operation pair to
 * a factory. FindAppControlN calls the factory and wraps the new provider in an AppControl, whose
 * Start forwards to it. RegisterProvider edits the same table, so a change affects later lookups
 * but not controls already handed out.
 */
#include "platform/app/AppControl.h"
#include "platform/app/BrowserProvider.h"
#include "platform/base/QtStrings.h"

#include <QString>

#include <map>
#include <new>
#include <utility>

namespace Osp::App {

using Base::result;
using Base::String;

namespace {

using Pair = std::pair<QString, QString>;

std::unique_ptr<AppControl::Provider> makeBrowser()
{
    return std::make_unique<BrowserProvider>();
}

// The controls there are, by (control, operation); the desktop brings the browser.
std::map<Pair, AppManager::Factory>& providers()
{
    // Built on the first call and shared by lookup and registration, so the browser entry is in
    // place before any replacement.
    static std::map<Pair, AppManager::Factory> table = {
        {{Base::ToQString(APPCONTROL_BROWSER), Base::ToQString(OPERATION_MAIN)}, &makeBrowser},
    };
    return table;
}

Pair pairOf(const String& appControlId, const String& operationId)
{
    return {Base::ToQString(appControlId), Base::ToQString(operationId)};
}

} // namespace

AppControl::AppControl(std::unique_ptr<Provider> provider) : mProvider(std::move(provider)) {}

AppControl::~AppControl() = default;

result AppControl::Start(const Base::Collection::IList* args, IAppControlEventListener* listener)
{
    return mProvider ? mProvider->Start(args, listener) : Base::E_INVALID_STATE;
}

AppControl* AppManager::FindAppControlN(const String& appControlId, const String& operationId)
{
    auto it = providers().find(pairOf(appControlId, operationId));
    std::unique_ptr<AppControl::Provider> provider;
    if (it != providers().end()) provider = it->second();
    // Covers both an unknown pair and a factory that returned null; the caller sees the same error
    // for either.
    if (!provider) {
        Base::SetLastResult(Base::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    // The control owns its provider from here on, and the caller owns the control.
    auto* control = new (std::nothrow) AppControl(std::move(provider));
    Base::SetLastResult(control ? Base::E_SUCCESS : Base::E_OUT_OF_MEMORY);
    return control;
}

AppManager::Factory AppManager::RegisterProvider(const String& appControlId,
                                                 const String& operationId, Factory factory)
{
    auto& table = providers();
    const Pair key = pairOf(appControlId, operationId);
    auto it = table.find(key);
    // Read before the table changes, because erase would invalidate the iterator.
    const Factory previous = it == table.end() ? nullptr : it->second;
    if (factory)
        table[key] = factory;
    else if (it != table.end())
        table.erase(it);
    return previous;
}

} // namespace Osp::App
