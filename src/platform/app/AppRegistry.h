// The application's registry: named int and string values in one SQLite file.
//
// Get, Set and Add work on the values in memory; Save writes them all in one transaction, so
// a file holds either the old or the new values, never a mix. A damaged or unreadable file is
// set aside (renamed with a ".damaged" suffix, or ".damaged-2" and on when that name is taken)
// and the registry starts empty; so does a file that is empty or a new name. A file that is
// only busy or cannot be created is left alone, and Construct fails with E_IO.
//
// Threads: one thread (the main thread) uses a registry.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <memory>
#include <string>

namespace Osp::App {

class AppRegistry : public Base::Object
{
public:
    AppRegistry();
    ~AppRegistry() override;

    // Opens (or creates) the file; every other member answers E_INVALID_STATE before.
    Base::result Construct(const std::string& realFile);

    // E_KEY_NOT_FOUND for a missing key, E_INVALID_ARG for a value of the other type.
    Base::result Get(const Base::String& key, int& value) const;
    Base::result Get(const Base::String& key, Base::String& value) const;
    // E_KEY_NOT_FOUND (0xA0000835) for a key that does not exist yet. An existing key takes
    // the new value whatever type it held, so a value of the wrong type can be repaired.
    Base::result Set(const Base::String& key, int value);
    Base::result Set(const Base::String& key, const Base::String& value);
    // E_OBJ_ALREADY_EXIST for a key that exists, E_INVALID_ARG for an empty key.
    Base::result Add(const Base::String& key, int value);
    Base::result Add(const Base::String& key, const Base::String& value);
    Base::result Remove(const Base::String& key); // E_KEY_NOT_FOUND for a missing key
    Base::result Save();                          // E_IO when the file could not be written

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::App
