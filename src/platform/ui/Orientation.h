// How a form turns with the device, and which way up it is shown.
#pragma once

namespace Osp::Ui {

// What a form asks for. A fixed orientation keeps the form so whatever the device does; the
// automatic one follows the device.
enum Orientation
{
    ORIENTATION_NONE = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_REVERSE = 3,
    ORIENTATION_LANDSCAPE_REVERSE = 4,
    ORIENTATION_AUTOMATIC = 5,
    ORIENTATION_AUTOMATIC_FOUR_DIRECTION = 6,
};

// How a form is shown at the moment.
enum OrientationStatus
{
    ORIENTATION_STATUS_NONE = 0,
    ORIENTATION_STATUS_PORTRAIT = 1,
    ORIENTATION_STATUS_LANDSCAPE = 2,
    ORIENTATION_STATUS_PORTRAIT_REVERSE = 3,
    ORIENTATION_STATUS_LANDSCAPE_REVERSE = 4,
};

inline bool IsLandscape(OrientationStatus s)
{
    return s == ORIENTATION_STATUS_LANDSCAPE || s == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

} // namespace Osp::Ui
