#include "app/OspMain.h"

#include "app/Verbelo.h"
#include "platform/base/ArrayList.h"

int OspMain(int argc, char* argv[])
{
    using namespace Osp::Base;
    auto* args = new Collection::ArrayList();
    args->Construct(10);
    for (int i = 0; i < argc; ++i) args->Add(new String(argv[i]));
    const result r = Osp::App::Application::Execute(Verbelo::CreateInstance, args, 1);
    args->RemoveAll(true);
    delete args;
    // Failures whose low bits are zero (E_FAILURE) must still end the process with an error.
    const int code = int(r & 0xFFFF);
    return r == E_SUCCESS ? 0 : (code != 0 ? code : 1);
}
