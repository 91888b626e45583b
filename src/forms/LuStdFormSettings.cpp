#include "forms/LuStdForm.h"
#include "pipeline/SettingsStore.h"
#include "platform/app/Application.h"

using Osp::App::AppRegistry;
using Osp::Base::String;

const String LuStdForm::STR_APPREG_SHOWHIDEOVERLAYINFOS = "stdSHOWHIDEOVERLAYINFOS";
const String LuStdForm::STR_APPREG_SHOWHIDECONTROLS = "stdSHOWHIDECONTROLS";
bool LuStdForm::mStaticShowOverlayInfos = true;
bool LuStdForm::mStaticShowOverlayControls = true;
LuFunctions::LuStdSettings LuStdForm::mStaticStdSettings;

void LuStdForm::loadSettings(const AppRegistry& reg)
{
    LuFunctions::settingsLoad(STR_APPREG_SHOWHIDEOVERLAYINFOS, mStaticShowOverlayInfos, reg);
    LuFunctions::settingsLoad(STR_APPREG_SHOWHIDECONTROLS, mStaticShowOverlayControls, reg);
    LuFunctions::settingsLoad(mStaticStdSettings, reg);
    // The registry is a file anyone may edit: an edit the editor could not have made is
    // dropped whole rather than replayed in part.
    if (!LuFunctions::isWithinRange(mStaticStdSettings)) mStaticStdSettings.reset();
}

bool LuStdForm::writeSettings(AppRegistry& reg)
{
    bool ok =
        LuFunctions::settingsWrite(STR_APPREG_SHOWHIDEOVERLAYINFOS, mStaticShowOverlayInfos, reg);
    ok &= LuFunctions::settingsWrite(STR_APPREG_SHOWHIDECONTROLS, mStaticShowOverlayControls, reg);
    ok &= LuFunctions::settingsWrite(mStaticStdSettings, reg);
    return ok;
}

namespace {

// What the registry holds since the last write of storeEdit.
LuFunctions::LuStdSettings gWrittenEdit;
bool gWritten = false;

} // namespace

void LuStdForm::storeEdit(const LuFunctions::LuStdSettings& edit)
{
    // An answer that leaves the edit as it was (the adjustment after a step) writes nothing.
    const bool unchanged = gWritten && edit == gWrittenEdit && edit == mStaticStdSettings;
    mStaticStdSettings = edit;
    if (unchanged) return;
    // Written through at once: after a crash or a power loss the next start finds this edit.
    Osp::App::Application* app = Osp::App::Application::GetInstance();
    AppRegistry* reg = app ? app->GetAppRegistry() : nullptr;
    if (!reg) return;
    gWritten = writeSettings(*reg) && !Osp::Base::IsFailed(reg->Save());
    if (gWritten) gWrittenEdit = edit;
}
