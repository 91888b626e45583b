// Layer-internal: a call of the graphics layer leaves its result as the thread's last result.
#pragma once

#include "platform/base/Result.h"

namespace Osp::Graphics {

inline Base::result Report(Base::result r)
{
    Base::SetLastResult(r);
    return r;
}

} // namespace Osp::Graphics
