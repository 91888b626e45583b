// The media picker on the desktop: a file dialog over the picture folders. It answers the
// listener once, after the dialog closes: "Succeeded" and the chosen picture's virtual path,
// "Canceled" when the user closes it, or "Failed" when the chosen file lies outside the
// picture folders.
//
// Threads: main thread.
#pragma once

#include "platform/app/AppControl.h"

namespace Osp::Desktop {

class MediaPickerProvider : public App::AppControl::Provider
{
public:
    // The arguments ("type:image", "selectionTyp:single") ask for what this picker always
    // does. E_INVALID_STATE without the Qt application or without a picture folder.
    Base::result Start(const Base::Collection::IList* args,
                       App::IAppControlEventListener* listener) override;

    // The answer for a file the dialog returned ("" when it was closed), as a new list of new
    // Strings.
    static Base::Collection::IList* AnswerForN(const std::string& realPath);
};

} // namespace Osp::Desktop
