/*
 * Holds two flags, each read and written under its own mutex. The constructor creates both mutexes
 * and the destructor deletes them, so no call may still be running when the object goes.
 */
#include "app/LuGlobal.h"

using Osp::Base::Runtime::Mutex;

namespace {

Mutex* newMutex()
{
    auto* mutex = new Mutex();
    mutex->Create();
    return mutex;
}

// Reads or writes one flag under its own mutex.
class Guard
{
public:
    explicit Guard(Mutex* mutex) : mMutex(mutex) { mMutex->Acquire(); }
    ~Guard() { mMutex->Release(); }
    // A copy would release the same mutex a second time.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Mutex* mMutex;
};

} // namespace

LuGlobal::LuGlobal() : mImgLoadStateMutex(newMutex()), mUseHiColMutex(newMutex()) {}

LuGlobal::~LuGlobal()
{
    delete mUseHiColMutex;
    delete mImgLoadStateMutex;
}

bool LuGlobal::getUseHiCol() const
{
    // The return value is copied before the guard releases the mutex.
    Guard guard(mUseHiColMutex);
    return mUseHiCol;
}

void LuGlobal::setUseHiCol(bool useHiCol)
{
    Guard guard(mUseHiColMutex);
    mUseHiCol = useHiCol;
}

bool LuGlobal::getImgLoadState() const
{
    Guard guard(mImgLoadStateMutex);
    return mImgLoadState;
}

void LuGlobal::setImgLoadState(bool loaded)
{
    Guard guard(mImgLoadStateMutex);
    mImgLoadState = loaded;
}
