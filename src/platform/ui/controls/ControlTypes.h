// Small types that several controls share.
#pragma once

namespace Osp::Ui::Controls {

enum HorizontalAlignment
{
    ALIGNMENT_LEFT = 0,
    ALIGNMENT_CENTER = 1,
    ALIGNMENT_RIGHT = 2,
};

enum VerticalAlignment
{
    ALIGNMENT_TOP = 0,
    ALIGNMENT_MIDDLE = 1,
    ALIGNMENT_BOTTOM = 2,
};

// Panels and check buttons drawn as one of a group; only the plain style exists here.
enum GroupStyle
{
    GROUP_STYLE_NONE = 0,
};

enum BackgroundStyle
{
    BACKGROUND_STYLE_DEFAULT = 0, // the control's own background
    BACKGROUND_STYLE_NONE = 1,    // transparent
};

} // namespace Osp::Ui::Controls
