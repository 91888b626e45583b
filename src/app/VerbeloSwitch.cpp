/*
 * Carries out form switches on the application's side. A file to open is checked and then posted
 * as an ordinary switch request, so it takes the same path as one from a form. Handling a request
 * leaves the old form, enters the new one and records both names; a dropped request unlocks the
 * current form.
 */
#include "app/LuFormNames.h"
#include "app/LuFormSwitcher.h"
#include "app/ReceivedList.h"
#include "app/Verbelo.h"
#include "forms/LuFileForm.h"
#include "imaging/Files.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"

using Osp::Base::IsFailed;

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;
using Base::Collection::IList;

void Verbelo::OnUserEventReceivedN(Base::Runtime::RequestId requestId, IList* args)
{
    // Takes ownership first, so every path frees the list. The strings switchForms points to live
    // inside it and stay valid until this returns.
    const ReceivedList list(args);
    if (requestId == LuFormSwitcher::FORM_SWITCH_EVENT && !(args && switchForms(*args)))
        unlockCurrentForm();
}

void Verbelo::OnOpenRequested(const String& path)
{
    auto* browser = dynamic_cast<LuFileForm*>(getFormPtr(LuFormNames::FILE_FORM));
    Frame* frame = getFramePtr();
    Form* current = frame ? frame->GetCurrentForm() : nullptr;
    auto* sender = dynamic_cast<LuFormSwitcher*>(current);
    if (!browser || !sender) return;
    // An empty path stands for a file outside the folders.
    if (path.IsEmpty()) {
        browser->showNote("IDS_FILE_OUTSIDE_FOLDERS");
        return;
    }
    if (!LuFunctions::supportedImgAt(path)) {
        browser->showNote("IDS_FILE_UNSUPPORTED_IMG");
        return;
    }
    sender->postFormSwitch(current->GetName(), LuFormNames::STD_FORM, &path);
}

void Verbelo::unlockCurrentForm()
{
    Frame* frame = getFramePtr();
    Form* current = frame ? frame->GetCurrentForm() : nullptr;
    if (auto* switcher = dynamic_cast<LuFormSwitcher*>(current)) {
        switcher->setSwitchLock(false);
        current->RequestRedraw(true);
    }
}

bool Verbelo::switchForms(IList& args)
{
    const String* from = itemAt<String>(&args, 0);
    const String* named = itemAt<String>(&args, 1);
    if (args.GetCount() < 2 || !from || from->IsEmpty() || !named) return false;
    // A copy, because mBeforeForm is overwritten below. With the browser as the before form, an
    // empty target sent by the editor gives the browser; afterwards the before form is the editor,
    // so the next empty target leads back.
    const String to = named->IsEmpty() ? mBeforeForm : *named;
    if (to.IsEmpty()) return false;
    const String* argument = itemAt<String>(&args, 2);

    Form* fromForm = getFormPtr(*from);
    // This may create the target, but getFormPtr puts the current form back, so the check below
    // still sees the sender.
    Form* toForm = getFormPtr(to);
    Frame* frame = getFramePtr();
    if (!fromForm || !toForm || !frame) return false;
    // Only the current form may leave; anything else is a stale request.
    if (frame->GetCurrentForm() != fromForm) return false;

    dynamic_cast<LuFormSwitcher*>(fromForm)->switchOff();
    dynamic_cast<LuFormSwitcher*>(toForm)->switchOn(argument ? *argument : String());
    if (IsFailed(frame->SetCurrentForm(*toForm))) return false;
    toForm->RequestRedraw(true);
    mBeforeForm = *from;
    mLastForm = to;
    // Saved at once: after a crash the program starts again on the form that was shown.
    if (App::AppRegistry* reg = GetAppRegistry()) saveSettings(*reg);
    // The web form is made anew each time it is opened.
    if (*from == LuFormNames::WEB_FORM) frame->RemoveControl(*fromForm);
    return true;
}
