// The editor form. Its settings are class statics, valid before any form exists: the
// application reads them at start-up and writes them at the end.
#pragma once

#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/String.h"

class LuStdForm
{
public:
    static const Osp::Base::String STR_APPREG_SHOWHIDEOVERLAYINFOS; // "stdSHOWHIDEOVERLAYINFOS"
    static const Osp::Base::String STR_APPREG_SHOWHIDECONTROLS;     // "stdSHOWHIDECONTROLS"
    static bool mStaticShowOverlayInfos;
    static bool mStaticShowOverlayControls;
    // The persisted edit.
    static LuFunctions::LuStdSettings mStaticStdSettings;

    // The two bools are each tried; the edit record's reading stops at its own first failure.
    static void loadSettings(const Osp::App::AppRegistry& reg);
    // Writes the two bools and the edit record, each even when another failed; false when any
    // write failed.
    static bool writeSettings(Osp::App::AppRegistry& reg);
};
