// What the application and the forms share: the high-colour flag and whether the editor holds
// a picture. The application is-a LuGlobal and hands that part of itself to the forms.
//
// Threads: every getter and setter from any thread; each flag has its own mutex and no call
// holds both.
#pragma once

#include "platform/base/runtime/Mutex.h"

class LuGlobal
{
public:
    LuGlobal();
    virtual ~LuGlobal();
    LuGlobal(const LuGlobal&) = delete;
    LuGlobal& operator=(const LuGlobal&) = delete;

    // Pictures load as ARGB8888 when true, RGB565 when false.
    virtual bool getUseHiCol() const;
    virtual void setUseHiCol(bool useHiCol);
    // The editor holds a loaded picture.
    virtual bool getImgLoadState() const;
    virtual void setImgLoadState(bool loaded);

private:
    Osp::Base::Runtime::Mutex* mImgLoadStateMutex;
    Osp::Base::Runtime::Mutex* mUseHiColMutex;
    bool mImgLoadState = false;
    bool mUseHiCol = true;
};
