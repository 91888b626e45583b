/*
 * Moves single settings between variables and the registry's in-memory values, turning result
 * codes into true or false. Only int and String have template definitions, so another type would
 * not link; the bool overloads go through the int versions. Nothing here calls Save, so a caller
 * must do that for a write to reach the file.
 */
#include "pipeline/SettingsStore.h"

#include "platform/base/Result.h"

using Osp::App::AppRegistry;
using Osp::Base::String;

namespace LuFunctions {

namespace {

// Set first: from the second start on every key exists; a new key answers E_KEY_NOT_FOUND.
template <typename T> bool setOrAdd(const String& key, const T& value, AppRegistry& registry)
{
    // Only a missing key leads to Add; any other failure of Set is reported as false.
    Osp::Base::result r = registry.Set(key, value);
    if (r == Osp::Base::E_KEY_NOT_FOUND) r = registry.Add(key, value);
    return r == Osp::Base::E_SUCCESS;
}

} // namespace

template <> bool settingsLoad<int>(const String& key, int& value, const AppRegistry& registry)
{
    return registry.Get(key, value) == Osp::Base::E_SUCCESS;
}

template <> bool settingsLoad<String>(const String& key, String& value, const AppRegistry& registry)
{
    return registry.Get(key, value) == Osp::Base::E_SUCCESS;
}

template <> bool settingsWrite<int>(const String& key, const int& value, AppRegistry& registry)
{
    return setOrAdd(key, value, registry);
}

template <>
bool settingsWrite<String>(const String& key, const String& value, AppRegistry& registry)
{
    return setOrAdd(key, value, registry);
}

bool settingsLoad(const String& key, bool& value, const AppRegistry& registry)
{
    // A separate int lets the range check run before the caller's bool is assigned: a stored 2
    // returns false and changes nothing.
    int stored = -1;
    if (!settingsLoad<int>(key, stored, registry) || (stored != 0 && stored != 1)) return false;
    value = stored == 1;
    return true;
}

bool settingsWrite(const String& key, const bool& value, AppRegistry& registry)
{
    const int stored = value ? 1 : 0;
    return settingsWrite<int>(key, stored, registry);
}

} // namespace LuFunctions
