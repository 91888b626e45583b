// Named points inside the program's long work where a test may stop the process, so that a
// kill, a termination signal or a full disk lands exactly there instead of after a guessed
// delay. Without a handler a point does nothing.
//
// Threads: the handler is set before the work that reaches points begins; points are reached
// on any thread, and the handler runs on the thread that reached it.
#pragma once

namespace Osp::Base {

enum class FaultPoint
{
    RequestTaken, // the filter worker has taken a request and not yet begun its first step
    FileWritten,  // a new file's bytes are written and synced, not yet published under its name
};

using FaultPointHandler = void (*)(FaultPoint point);

// Null removes the handler.
void SetFaultPointHandler(FaultPointHandler handler);
void ReachFaultPoint(FaultPoint point);

} // namespace Osp::Base
