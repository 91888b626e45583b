// The platform result of a failed POSIX call in this folder. Internal to the io room.
#pragma once

#include "platform/base/Result.h"

namespace Osp::Io {

Base::result ResultFromErrno(int error);

// Sets the thread's last result to `r` and returns it.
inline Base::result Report(Base::result r)
{
    Base::SetLastResult(r);
    return r;
}

} // namespace Osp::Io
