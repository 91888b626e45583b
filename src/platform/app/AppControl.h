// Other applications the program may start: the desktop's browser here; the screen layer
// adds the picture picker. The camera is not provided on the desktop.
#pragma once

#include "platform/base/IList.h"
#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <memory>

namespace Osp::App {

inline const Base::String APPCONTROL_BROWSER = "control.browser";
inline const Base::String APPCONTROL_MEDIA = "control.media";
inline const Base::String APPCONTROL_CAMERA = "control.camera";
inline const Base::String OPERATION_MAIN = "operation.main";
inline const Base::String OPERATION_PICK = "operation.pick";
inline const Base::String OPERATION_CAPTURE = "operation.capture";

class IAppControlEventListener
{
public:
    virtual ~IAppControlEventListener() = default;
    // `results` holds Strings: "Succeeded", "Canceled" or "Failed", then the answer's data.
    virtual void OnAppControlCompleted(const Base::String& appControlId,
                                       const Base::String& operationId,
                                       const Base::Collection::IList* results) = 0;
};

class AppControl : public Base::Object
{
public:
    class Provider
    {
    public:
        virtual ~Provider() = default;
        virtual Base::result Start(const Base::Collection::IList* args,
                                   IAppControlEventListener* listener) = 0;
    };

    explicit AppControl(std::unique_ptr<Provider> provider);
    ~AppControl() override;
    // The caller keeps `args`.
    Base::result Start(const Base::Collection::IList* args, IAppControlEventListener* listener);

private:
    std::unique_ptr<Provider> mProvider;
};

// Threads: the main thread finds, starts and registers controls.
class AppManager
{
public:
    // A new control, or null with E_OBJ_NOT_FOUND when there is none for the pair.
    static AppControl* FindAppControlN(const Base::String& appControlId,
                                       const Base::String& operationId);

    using Factory = std::unique_ptr<AppControl::Provider> (*)();
    // Registers (or with null removes) the provider of a pair and gives back the one it
    // replaces (null when none); the screen layer adds the picker, tests replace the browser
    // so that nothing leaves the machine, and put the previous one back.
    static Factory RegisterProvider(const Base::String& appControlId,
                                    const Base::String& operationId, Factory factory);
};

} // namespace Osp::App
