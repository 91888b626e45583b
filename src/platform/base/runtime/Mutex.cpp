#include "platform/base/runtime/Mutex.h"

#include <QMutex>

#include <atomic>
#include <new>
#include <thread>

namespace Osp::Base::Runtime {

struct Mutex::Impl
{
    QMutex mutex;
    // Which thread holds the mutex, so that a second Acquire by the holder and a Release by
    // anyone else fail instead of deadlocking or corrupting the lock.
    std::atomic<std::thread::id> holder{};
};

Mutex::Mutex() = default;
Mutex::~Mutex() = default;

result Mutex::Create()
{
    if (mImpl) return E_INVALID_STATE;
    mImpl.reset(new (std::nothrow) Impl);
    return mImpl ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result Mutex::Acquire()
{
    if (!mImpl || mImpl->holder.load() == std::this_thread::get_id()) return E_INVALID_STATE;
    mImpl->mutex.lock();
    mImpl->holder.store(std::this_thread::get_id());
    return E_SUCCESS;
}

result Mutex::Release()
{
    if (!mImpl || mImpl->holder.load() != std::this_thread::get_id()) return E_INVALID_STATE;
    mImpl->holder.store(std::thread::id{});
    mImpl->mutex.unlock();
    return E_SUCCESS;
}

} // namespace Osp::Base::Runtime
