// The edit record: which picture was opened and what was done to it. The edited picture is
// never stored; it is rebuilt by loading the file and replaying the record.
#pragma once

#include "pipeline/LuFilterSettings.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/QueueT.h"
#include "platform/base/String.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace LuFunctions {

// Non-reversible operations are rectangles whose width field names the operation; a width of
// 0 or more is a crop to the rectangle itself.
enum NonReversibleOp : int
{
    NR_SCALE = -1, // x = new width, y = new height, height = -1
    NR_BLUR = -2,  // x = y = 0, height = -2
    NR_SHARPEN = -3,
    NR_EDGES = -4,
};

class LuStdSettings
{
public:
    // Accumulated orientation against the file: mirror left-right (1), then top-bottom (2),
    // then turn clockwise (4) or counter-clockwise (8). Only 0, 1, 2, 3, 4, 5, 8, 9 occur.
    enum LuRotateFlip : std::uint8_t
    {
        RF_NONE = 0,
        RF_FLIP_H = 1,
        RF_FLIP_V = 2,
        RF_ROTATE_CW = 4,
        RF_ROTATE_CCW = 8,
    };

    LuStdSettings();
    virtual ~LuStdSettings() = default;
    LuStdSettings(const LuStdSettings&) = default;
    LuStdSettings& operator=(const LuStdSettings&) = default;

    void reset();
    bool operator==(const LuStdSettings&) const = default;
    // The steps (LuFilterId bits) that rebuild the edited picture from the file; never
    // FILTER_SAVE; 0 for a default record.
    int filterIDsToUse() const;

    Osp::Base::String mPath;
    std::uint8_t mPixelFormat;
    bool mWhiteBalance;
    bool mAuto;
    int mBrightness;
    int mGamma;
    int mContrast;
    int mSaturation;
    bool mNegative;
    LuRotateFlip mFlipRotate;
    Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle> mNonReversible;
};

// The six adjustment fields (white balance, automatic levels, brightness, gamma, contrast,
// saturation) from an edit record into a request, and back; nothing else changes.
void copyAdjustments(const LuStdSettings& from, LuFilterSettings& to);
void copyAdjustments(const LuFilterSettings& from, LuStdSettings& to);

// The immediate steps (FILTER_GRADATION, FILTER_SATURATION) that the adjustment fields ask
// for; 0 when every adjustment is neutral and the adjusted picture is the picture itself.
int adjustmentIDs(const LuStdSettings& s);
int adjustmentIDs(const LuFilterSettings& s);

// Values an edit can hold: each adjustment 0..200.
inline constexpr int LEVEL_MIN = 0;
inline constexpr int LEVEL_MAX = 200;
// One of the eight orientation states 0, 1, 2, 3, 4, 5, 8, 9.
bool isFlipRotateState(int state);
// An entry the editor records: a crop at x, y >= 0 of at least 8 x 8, a scale to 8..4000 a
// side (height -1), or a blur, sharpening or edge detection (x = y = 0, height = width).
bool isRecordableOp(const Osp::Graphics::Rectangle& op);
// True when every field holds a value the editor itself produces; a record from outside (the
// registry) that fails this is not replayed.
bool isWithinRange(const LuStdSettings& settings);

// The state after applying one lossless step (RF_FLIP_H, RF_FLIP_V, RF_ROTATE_CW or
// RF_ROTATE_CCW) to `state`: the group of the eight orientations of a rectangle. A state that
// never occurs, or another step, gives the state back unchanged.
LuStdSettings::LuRotateFlip composeFlipRotate(LuStdSettings::LuRotateFlip state,
                                              LuStdSettings::LuRotateFlip step);

// The record's eleven registry keys, in the order they are written and read.
extern const Osp::Base::String STR_APPREGSTDSETTINGSPATH;
extern const Osp::Base::String STR_APPREGSTDSETTINGSPIXFORMAT;
extern const Osp::Base::String STR_APPREGSTDSETTINGSWHITEBAL;
extern const Osp::Base::String STR_APPREGSTDSETTINGSAUTO;
extern const Osp::Base::String STR_APPREGSTDSETTINGSBRIGHTNESS;
extern const Osp::Base::String STR_APPREGSTDSETTINGSGAMMA;
extern const Osp::Base::String STR_APPREGSTDSETTINGSCONTRAST;
extern const Osp::Base::String STR_APPREGSTDSETTINGSSATURATION;
extern const Osp::Base::String STR_APPREGSTDSETTINGSNEGATIVE;
extern const Osp::Base::String STR_APPREGSTDSETTINGSFLIPROTA;
extern const Osp::Base::String STR_APPREGSTDSETTINGSIRREVERS;

// Writes the eleven keys in order and stops at the first failing write (false). A pixel format
// other than 1 or 2 cannot be written.
bool settingsWrite(const LuStdSettings& settings, Osp::App::AppRegistry& registry);
// Reads the eleven keys in order and stops at the first failure (false); fields read before
// it keep the loaded values, the others what they held.
bool settingsLoad(LuStdSettings& settings, const Osp::App::AppRegistry& registry);

// The non-reversible list as text: "x,y,width,height;" per entry, front to back; an empty list
// is written as the key "funSTDSETIRRV" itself.
Osp::Base::String
nonReversibleToText(const Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle>& list);
// Reads such a text into `list` (emptied first). Any text gives a defined result and nothing
// outside it is read: groups are read front to back; a field that is not a number keeps the
// value it had in the entry before (0 in the first); reading stops at the first group whose
// separators are missing, which is dropped. The key itself gives an empty list.
void nonReversibleFromText(const Osp::Base::String& text,
                           Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle>& list);

} // namespace LuFunctions
