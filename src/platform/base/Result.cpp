#include "platform/base/Result.h"

namespace Osp::Base {

namespace {
thread_local result lastResult = E_SUCCESS;
}

result GetLastResult()
{
    return lastResult;
}
void SetLastResult(result r)
{
    lastResult = r;
}

} // namespace Osp::Base
