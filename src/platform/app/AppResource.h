// The application's resources under /Res: strings by key from /Res/strings/<language>.txt
// (lines "KEY=text", "\n" for a line break), English by default.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <memory>

namespace Osp::App {

class AppResource
{
public:
    AppResource();
    ~AppResource();
    Base::result Construct(const Base::String& language = "en");

    // A missing key gives E_OBJ_NOT_FOUND and leaves `out` empty.
    Base::result GetString(const Base::String& key, Base::String& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::App
