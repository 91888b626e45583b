// Layer-internal: a form resource, /Res/forms/<id>.json, read and checked.
//
//   {
//     "style": 112,                      form style bits
//     "clientArea": "screen",            or "bars" (the default): what the client area covers
//     "orientation": "automatic",        or "portrait" (the default), "landscape"
//     "title": "text",
//     "background": "#000000",           #RRGGBB or #AARRGGBB
//     "softkeys": [ {"text": "Load", "actionId": 101}, {"text": "Info", "actionId": 104} ],
//     "optionkeyActionId": 103,
//     "controls": [
//       {"type": "button", "name": "IDC_BUTTON1", "portrait": [x, y, w, h],
//        "landscape": [x, y, w, h], "text": "", "textSize": 14,
//        "image": "/Res/a.png", "pressedImage": "/Res/b.png"},
//       {"type": "label", "name": "IDC_LABEL1", "portrait": [...], "landscape": [...],
//        "text": "No picture", "textSize": 16, "textColor": "#FFFFFF",
//        "background": "#00000000", "align": "center"}
//     ]
//   }
//
// Every member but the controls' type, name and portrait bounds may be left out (landscape
// bounds default to the portrait ones). Pictures are PNG files under /Res.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/controls/ControlTypes.h"

#include <QImage>

#include <optional>
#include <vector>

namespace Osp::Ui::Controls {

struct FormResource
{
    enum class Kind
    {
        Button,
        Label,
    };

    struct ControlEntry
    {
        Kind kind = Kind::Button;
        Base::String name;
        Graphics::Rectangle portrait;
        Graphics::Rectangle landscape;
        Base::String text;
        int textSize = 0; // 0: the control's default
        std::optional<Graphics::Color> textColor;
        std::optional<Graphics::Color> background;
        HorizontalAlignment alignment = ALIGNMENT_LEFT;
        QImage image;
        QImage pressedImage;
    };

    unsigned long style = 0;
    bool clientCoversScreen = false;
    Orientation orientation = ORIENTATION_PORTRAIT;
    Base::String title;
    std::optional<Graphics::Color> background;
    Base::String softkeyText[2];
    int softkeyActionId[2] = {-1, -1};
    int optionkeyActionId = -1;
    std::vector<ControlEntry> controls;

    // E_INVALID_ARG for an id that is not a plain name, E_FILE_NOT_FOUND (or the folders'
    // refusal) without the file, E_INVALID_DATA for anything that does not fit the format,
    // including a picture that cannot be read.
    static Base::result Load(const Base::String& resourceId, FormResource& out);
    // The same for a resource's text, for the tests of the format.
    static Base::result Parse(const QByteArray& json, FormResource& out);
};

} // namespace Osp::Ui::Controls
