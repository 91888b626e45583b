// Typed access to the application registry, which every persisted setting goes through.
//
// A load that fails leaves the variable as it was, so callers set the default first. A write
// takes the Set path for a key that exists and the Add path for a new one. A bool is stored as
// the integer 0 or 1; any other stored integer is not a bool and is ignored.
#pragma once

#include "platform/app/AppRegistry.h"
#include "platform/base/String.h"

namespace LuFunctions {

template <typename T>
bool settingsLoad(const Osp::Base::String& key, T& value, const Osp::App::AppRegistry& registry);
template <typename T>
bool settingsWrite(const Osp::Base::String& key, const T& value, Osp::App::AppRegistry& registry);

template <> bool settingsLoad<int>(const Osp::Base::String&, int&, const Osp::App::AppRegistry&);
template <>
bool settingsLoad<Osp::Base::String>(const Osp::Base::String&, Osp::Base::String&,
                                     const Osp::App::AppRegistry&);
template <> bool settingsWrite<int>(const Osp::Base::String&, const int&, Osp::App::AppRegistry&);
template <>
bool settingsWrite<Osp::Base::String>(const Osp::Base::String&, const Osp::Base::String&,
                                      Osp::App::AppRegistry&);

// Only a stored 0 or 1 counts: it sets the bool and gives true. Anything else, or a missing
// key, leaves the bool and gives false.
bool settingsLoad(const Osp::Base::String& key, bool& value, const Osp::App::AppRegistry& registry);
bool settingsWrite(const Osp::Base::String& key, const bool& value,
                   Osp::App::AppRegistry& registry);

} // namespace LuFunctions
