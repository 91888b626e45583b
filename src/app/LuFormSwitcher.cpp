/*
 * Packs a form's switch request into a list of newly allocated strings and posts it to the
 * application, locking the form once the post is accepted.
 */
#include "app/LuFormSwitcher.h"

#include "platform/app/Application.h"
#include "platform/base/ArrayList.h"

using Osp::Base::String;

bool LuFormSwitcher::postFormSwitch(const String& from, const String& to, const String* arg)
{
    Osp::App::Application* app = Osp::App::Application::GetInstance();
    if (!app) return false;
    auto* list = new Osp::Base::Collection::ArrayList();
    list->Construct(10);
    list->Add(new String(from));
    list->Add(new String(to));
    // Without an argument the list has two items, and the receiver passes an empty string to
    // switchOn.
    if (arg) list->Add(new String(*arg));
    // A refused post deletes the list; the form then stays usable.
    if (Osp::Base::IsFailed(app->SendUserEvent(FORM_SWITCH_EVENT, list))) return false;
    setSwitchLock(true);
    return true;
}
