/*
 * Passes reached points to one process-wide handler, if set.
 */
#include "platform/base/FaultPoints.h"

#include <atomic>

namespace Osp::Base {

namespace {

std::atomic<FaultPointHandler> gHandler{nullptr};

} // namespace

void SetFaultPointHandler(FaultPointHandler handler)
{
    gHandler = handler;
}

void ReachFaultPoint(FaultPoint point)
{
    // Loaded once, so clearing the handler after the test cannot lead to a null call.
    if (const FaultPointHandler handler = gHandler) handler(point);
}

} // namespace Osp::Base
