// Layer-internal: a call of the screen layer leaves its result as the thread's last result.
#pragma once

#include "platform/base/Result.h"

namespace Osp::Ui {

inline Base::result Report(Base::result r)
{
    Base::SetLastResult(r);
    return r;
}

} // namespace Osp::Ui
