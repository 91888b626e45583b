// One piece of file work off the main thread: a worker thread that runs a function once and
// posts its outcome to a receiver.
//
// Threads: the owner constructs, starts and deletes the task on its thread; the function runs
// on the task's thread. The answer (id TASK_DONE) arrives on the receiver's thread with a
// list of a new Integer (the function's result code) and, when the function made one, the
// bitmap, which becomes the receiver's. Deleting the task waits for the function to return.
#pragma once

#include "platform/base/runtime/Thread.h"
#include "platform/graphics/Bitmap.h"

#include <functional>

namespace LuCli {

class BackgroundTask : public Osp::Base::Runtime::Thread
{
public:
    static constexpr Osp::Base::Runtime::RequestId TASK_DONE = 1;

    // Gives a result code and, optionally, a new bitmap through the pointer.
    using Work = std::function<Osp::Base::result(Osp::Graphics::Bitmap*&)>;

    BackgroundTask(Work work, Osp::Base::Runtime::UserEventReceiver& receiver);
    ~BackgroundTask() override;

    Osp::Base::result Construct();
    Osp::Base::Object* Run() override;

private:
    Work mWork;
    Osp::Base::Runtime::UserEventReceiver& mReceiver;
};

} // namespace LuCli
