// The application object: restores the settings, shows the form that was current at the last
// exit, creates forms by name when they are first asked for, switches between them when a
// form posts the switch request, and writes every setting back when the program ends.
//
// Exactly one form is current. The file browser and the editor live until the end and keep
// their state while hidden; the web form is removed from the frame each time it is left.
//
// Threads: main thread (the switch request is a posted user event, handled after the
// sender's callback has returned).
#pragma once

#include "app/LuGlobal.h"
#include "platform/app/Application.h"
#include "platform/base/String.h"

namespace Osp::Ui::Controls {
class Form;
class Frame;
} // namespace Osp::Ui::Controls

class Verbelo : public Osp::App::Application, public LuGlobal
{
public:
    static const Osp::Base::String STR_APPREG_BEFOREFORM;       // "verBEFOREFORM"
    static const Osp::Base::String STR_APPREG_LASTFORM;         // "verLASTFORM"
    static const Osp::Base::String STR_APPREGUSEHIGHCOLOURMODE; // "verUSEHIGHCOLOURMODE"

    static Osp::App::Application* CreateInstance();

    bool OnAppInitializing(Osp::App::AppRegistry& reg) override;
    bool OnAppTerminating(Osp::App::AppRegistry& reg, bool urgentTermination) override;
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                              Osp::Base::Collection::IList* args) override;
    // A picture from the command line or dropped on the window opens in the editor as a pick
    // in the browser does; one the editor cannot open, or one outside the folders, gets the
    // browser's note instead.
    void OnOpenRequested(const Osp::Base::String& path) override;

    // The application's frame; null when there is none.
    Osp::Ui::Controls::Frame* getFramePtr() const;
    // The form of that name, created and added to the frame on first use without changing
    // the current form; null for a name that is not one of the forms or when creation fails.
    Osp::Ui::Controls::Form* getFormPtr(const Osp::Base::String& name);
    // Every owner's keys and the application's, each tried, then the registry saved.
    void saveSettings(Osp::App::AppRegistry& reg) const;

    const Osp::Base::String& getBeforeForm() const { return mBeforeForm; }
    const Osp::Base::String& getLastForm() const { return mLastForm; }

private:
    // Shows the form that a switch request names; false when the request is dropped.
    bool switchForms(Osp::Base::Collection::IList& args);
    // A dropped request leaves its sender usable: the current form's switch lock goes.
    void unlockCurrentForm();

    Osp::Base::String mBeforeForm;
    Osp::Base::String mLastForm;
};
