#include "cli/BackgroundTask.h"

#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"

namespace LuCli {

using namespace Osp::Base;

BackgroundTask::BackgroundTask(Work work, Runtime::UserEventReceiver& receiver)
    : mWork(std::move(work)), mReceiver(receiver)
{}

BackgroundTask::~BackgroundTask()
{
    // Run uses the members, which are gone by the time the base class would join.
    Join();
}

result BackgroundTask::Construct()
{
    return Thread::Construct(Runtime::THREAD_TYPE_WORKER);
}

namespace {

// Adds the element or deletes it, so that nothing is lost either way.
void addOrDelete(Collection::ArrayList& list, Object* element)
{
    if (list.Add(element) != E_SUCCESS) delete element;
}

} // namespace

Object* BackgroundTask::Run()
{
    Osp::Graphics::Bitmap* made = nullptr;
    const result r = mWork(made);
    auto* list = new Collection::ArrayList();
    list->Construct(2);
    addOrDelete(*list, new Integer(int(r)));
    if (made) addOrDelete(*list, made);
    mReceiver.SendUserEvent(TASK_DONE, list);
    return nullptr;
}

} // namespace LuCli
