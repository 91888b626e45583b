#include "app/Verbelo.h"

#include "app/LuFormNames.h"
#include "app/LuFormSwitcher.h"
#include "app/VerbeloKeys.h"
#include "forms/LuFileForm.h"
#include "forms/LuStdForm.h"
#include "forms/LuWebForm.h"
#include "pipeline/SettingsStore.h"
#include "platform/ui/controls/Frame.h"

#include <memory>

using Osp::Base::IsFailed;

using namespace Osp;
using namespace Osp::Ui::Controls;
using Base::String;

const String Verbelo::STR_APPREG_BEFOREFORM = "verBEFOREFORM";
const String Verbelo::STR_APPREG_LASTFORM = "verLASTFORM";
const String Verbelo::STR_APPREGUSEHIGHCOLOURMODE = "verUSEHIGHCOLOURMODE";

namespace {

// A form object of the program: the window the frame holds and the interface the application
// switches it through.
struct FormKind
{
    const String& name;
    // Null while the program has no such form yet: requests for it are dropped.
    Form* (*create)(LuGlobal& global);
};

template <class F> Form* makeWithGlobal(LuGlobal& global)
{
    return new F(global);
}

Form* makeWebForm(LuGlobal&)
{
    return new LuWebForm();
}

const FormKind FORM_KINDS[] = {
    {LuFormNames::FILE_FORM, makeWithGlobal<LuFileForm>},
    {LuFormNames::STD_FORM, makeWithGlobal<LuStdForm>},
    {LuFormNames::WEB_FORM, makeWebForm},
};

const FormKind* kindOf(const String& name)
{
    for (const FormKind& kind : FORM_KINDS)
        if (kind.name == name) return &kind;
    return nullptr;
}

LuFormSwitcher* switcherOf(Form* form)
{
    return dynamic_cast<LuFormSwitcher*>(form);
}

// A stored form name is used only when it names one of the forms.
void loadFormName(const String& key, String& name, const App::AppRegistry& reg)
{
    String stored;
    if (LuFunctions::settingsLoad<String>(key, stored, reg) && kindOf(stored)) name = stored;
}

} // namespace

App::Application* Verbelo::CreateInstance()
{
    return new Verbelo();
}

Frame* Verbelo::getFramePtr() const
{
    return GetAppFrame();
}

Form* Verbelo::getFormPtr(const String& name)
{
    Frame* frame = getFramePtr();
    if (!frame) return nullptr;
    if (auto* existing = dynamic_cast<Form*>(frame->GetControl(name, false))) return existing;
    const FormKind* kind = kindOf(name);
    if (!kind || !kind->create) return nullptr;

    std::unique_ptr<Form> form(kind->create(*this));
    if (!switcherOf(form.get())->constructForm(name)) return nullptr;
    Form* current = frame->GetCurrentForm();
    if (IsFailed(frame->AddControl(*form))) return nullptr;
    Form* added = form.release(); // the frame's from here on
    // Adding must not change the form shown; a form that cannot stay is removed, which
    // deletes it, never deleted behind the frame's back.
    if (current && IsFailed(frame->SetCurrentForm(*current))) {
        frame->RemoveControl(*added);
        return nullptr;
    }
    return added;
}

bool Verbelo::OnAppInitializing(App::AppRegistry& reg)
{
    VerbeloKeys::Register();
    bool useHiCol = getUseHiCol();
    LuFileForm::loadSettings(reg);
    LuStdForm::loadSettings(reg);
    LuWebForm::loadSettings(reg);
    mBeforeForm = LuFormNames::STD_FORM;
    mLastForm = LuFormNames::FILE_FORM;
    loadFormName(STR_APPREG_BEFOREFORM, mBeforeForm, reg);
    loadFormName(STR_APPREG_LASTFORM, mLastForm, reg);
    if (mBeforeForm == mLastForm) mBeforeForm = LuFormNames::FILE_FORM;
    LuFunctions::settingsLoad(STR_APPREGUSEHIGHCOLOURMODE, useHiCol, reg);
    setUseHiCol(useHiCol);
    saveSettings(reg);

    // A form that cannot be made gives way to the browser, so the program always starts.
    Form* form = getFormPtr(mLastForm);
    if (!form && mLastForm != LuFormNames::FILE_FORM) {
        mLastForm = LuFormNames::FILE_FORM;
        if (mBeforeForm == mLastForm) mBeforeForm = LuFormNames::STD_FORM;
        form = getFormPtr(mLastForm);
    }
    Frame* frame = getFramePtr();
    if (!form || !frame) return false;
    switcherOf(form)->switchOn(String());
    if (IsFailed(frame->SetCurrentForm(*form))) return false;
    form->RequestRedraw(true);
    return true;
}

bool Verbelo::OnAppTerminating(App::AppRegistry& reg, bool)
{
    saveSettings(reg);
    return true;
}

void Verbelo::saveSettings(App::AppRegistry& reg) const
{
    LuFileForm::writeSettings(reg);
    LuStdForm::writeSettings(reg);
    LuWebForm::writeSettings(reg);
    LuFunctions::settingsWrite<String>(STR_APPREG_BEFOREFORM, mBeforeForm, reg);
    LuFunctions::settingsWrite<String>(STR_APPREG_LASTFORM, mLastForm, reg);
    LuFunctions::settingsWrite(STR_APPREGUSEHIGHCOLOURMODE, getUseHiCol(), reg);
    reg.Save();
}
