// A non-recursive mutex with the platform's two-phase construction.
#pragma once

#include "platform/base/Result.h"

#include <memory>

namespace Osp::Base::Runtime {

class Mutex
{
public:
    Mutex();
    ~Mutex();
    result Create();
    result Acquire(); // E_INVALID_STATE before Create
    result Release();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Base::Runtime
