#include "forms/FolderPaths.h"
#include "forms/LuFileForm.h"
#include "pipeline/SettingsStore.h"

using Osp::App::AppRegistry;
using Osp::Base::String;

const String LuFileForm::STR_APPREG_USEOWNBROWSER = "filUSEOWNBROWSER";
const String LuFileForm::STR_APPREG_DIRPATH = "filDIRPATH";
const String LuFileForm::STR_APPREG_SHOWMODEHINT = "filSHOWMODEHINT";
const String LuFileForm::STR_APPREG_SHOWBROWSEHINT = "filSHOWBROWSEHINT";
bool LuFileForm::mStaticUseOwnBrowser = true;
String LuFileForm::mStaticCurrentDirPath = "/";
bool LuFileForm::mStaticShowModeHint = true;
bool LuFileForm::mStaticShowBrowseHint = true;

void LuFileForm::loadSettings(const AppRegistry& reg)
{
    LuFunctions::settingsLoad(STR_APPREG_USEOWNBROWSER, mStaticUseOwnBrowser, reg);
    // A stored folder comes from outside: only a plain path under the picture folders is
    // listed, so a damaged or hostile value starts the browser on the root.
    String folder;
    if (LuFunctions::settingsLoad<String>(STR_APPREG_DIRPATH, folder, reg)) {
        folder = LuFolderPaths::withoutTrailingSeparator(folder);
        mStaticCurrentDirPath = LuFolderPaths::isPictureFolderPath(folder) ? folder : mVirtualRoot;
    }
    LuFunctions::settingsLoad(STR_APPREG_SHOWMODEHINT, mStaticShowModeHint, reg);
    LuFunctions::settingsLoad(STR_APPREG_SHOWBROWSEHINT, mStaticShowBrowseHint, reg);
}

bool LuFileForm::writeSettings(AppRegistry& reg)
{
    // Every key is written even when one fails, so one bad write loses no other setting.
    bool ok = LuFunctions::settingsWrite(STR_APPREG_USEOWNBROWSER, mStaticUseOwnBrowser, reg);
    ok &= LuFunctions::settingsWrite<String>(STR_APPREG_DIRPATH, mStaticCurrentDirPath, reg);
    ok &= LuFunctions::settingsWrite(STR_APPREG_SHOWMODEHINT, mStaticShowModeHint, reg);
    ok &= LuFunctions::settingsWrite(STR_APPREG_SHOWBROWSEHINT, mStaticShowBrowseHint, reg);
    return ok;
}
