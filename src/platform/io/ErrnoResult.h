// The platform result of a failed POSIX call on a file or folder. Internal to the layer: the
// io room and the picture files of the media room share this one table.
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
