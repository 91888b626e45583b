// A non-recursive mutex with the platform's two-phase construction.
//
// Threads: Acquire and Release from any thread; Create before the mutex is shared. Acquire by
// the thread that holds it, and Release by a thread that does not, fail with E_INVALID_STATE.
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
    result Release(); // E_INVALID_STATE unless the calling thread holds the mutex

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Base::Runtime
