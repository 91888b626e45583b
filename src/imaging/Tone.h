// Tone and colour: look-up tables that fold the whole tone chain, the passes that apply them
// (alone, or inside saturation and grey scale), the negative, white balance and channel
// histograms.
//
// Tables ("LUTs") are 3 × 256 bytes: red, green, blue. A table maps an 8-bit level to an
// 8-bit level; RGB565 channels are widened by a plain shift (R5 << 3, G6 << 2, B5 << 3) before
// a look-up and narrowed by truncation (>> 3, >> 2, >> 3) after it, so a widened RGB565
// channel never reaches 255.
//
// Pixel routines take the picture's size and rows without gaps (index y × width + x). Source
// and destination are the same array or do not overlap. The ARGB8888 routines write only the
// red, green and blue bytes: the destination's alpha stays as it was. The grey value used by
// grey scale and saturation is (77 R + 150 G + 29 B) >> 8 on 8-bit levels (weights sum to 256).
//
// Every function may be called from any thread; none keeps state. Allocating functions return
// null only when memory runs out.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <array>
#include <cstdint>

namespace LuFunctions {

inline constexpr int LUT_ENTRIES = 256;
inline constexpr int LUTS_BYTES = 3 * LUT_ENTRIES;

// The values at which an adjustment changes nothing; callers skip the work for them.
inline constexpr int NEUTRAL_BRIGHTNESS = 100; // 0..200, offset 2 × (value − 100)
inline constexpr int NEUTRAL_GAMMA = 50;       // 0..200, exponent 100 / (value + 50)
inline constexpr int NEUTRAL_CONTRAST = 100;   // 0..200, strength (value − 100) / 100
inline constexpr int NEUTRAL_SATURATION = 100; // 0..200, percent of the distance from grey

namespace detail {
constexpr std::array<std::uint8_t, LUTS_BYTES> identityLUTs()
{
    std::array<std::uint8_t, LUTS_BYTES> t{};
    for (int i = 0; i < LUTS_BYTES; ++i) t[i] = std::uint8_t(i % LUT_ENTRIES);
    return t;
}
constexpr std::array<double, LUT_ENTRIES> normLUT()
{
    std::array<double, LUT_ENTRIES> t{};
    for (int i = 0; i < LUT_ENTRIES; ++i) t[i] = i / 255.0;
    return t;
}
} // namespace detail

// Three identity tables.
inline constexpr std::array<std::uint8_t, LUTS_BYTES> defaultLUTs = detail::identityLUTs();
// Entry i holds i / 255.
inline constexpr std::array<double, LUT_ENTRIES> defaultNormLUT = detail::normLUT();

// A new copy of defaultLUTs (free with delete[]).
std::uint8_t* getDefaultLUTs256();

// New tables (free with delete[]) folding, in this order: automatic white balance, automatic
// levels (both need `picture`, skipped when it is null), brightness, gamma, contrast. A failed
// white balance leaves identity tables; a histogram that cannot be taken skips the levels.
// Values outside 0..200 are taken as the nearest end of the range.
std::uint8_t* getGradationLUTs256(bool whiteBalance, bool autoLevels, int brightness, int gamma,
                                  int contrast, const Osp::Graphics::Bitmap* picture);

// The level range that automatic levels stretches to 0..255: the bins, counted from each end
// over all three histograms, where more than 5 % of the picture's channel samples have been
// passed (low = that bin − 1, high = that bin + 1, kept to 0..248 and 8..255).
struct LevelRange
{
    int low = 0;
    int high = 255;
};
LevelRange getAutoLevelsRange(const std::uint32_t* const* histograms,
                              const Osp::Graphics::Dimension& size);
// Maps every entry of `luts` through the stretch of `range`, unless the range is too narrow
// (high − low ≤ 6) or already almost full (high − low > 247); true when it stretched.
bool stretchLevels(const LevelRange& range, std::uint8_t* luts);

// Destination channel = table[source channel]. Tables are required.
void applyLUTsRGB565(const Osp::Graphics::Dimension& size, const std::uint16_t* src,
                     std::uint16_t* dst, const std::uint8_t* luts);
void applyLUTsARGB8888(const Osp::Graphics::Dimension& size, const std::uint32_t* src,
                       std::uint32_t* dst, const std::uint8_t* luts);

// Each channel c (through the tables if given) becomes grey + s × (c − grey) / 100, the
// division truncating toward zero, clamped to 0..255. Saturation 100 is applyLUTs, or a plain
// copy (none in place) without tables. Saturation outside 0..200 is taken as the nearest end.
void saturateRGB565(const Osp::Graphics::Dimension& size, const std::uint16_t* src,
                    std::uint16_t* dst, int saturation, const std::uint8_t* luts);
void saturateARGB8888(const Osp::Graphics::Dimension& size, const std::uint32_t* src,
                      std::uint32_t* dst, int saturation, const std::uint8_t* luts);

// All three channels become the grey of the channels (through the tables if given); RGB565
// white gives grey 250, packed as R5 31, G6 62, B5 31.
void toGreyScaleRGB565(const Osp::Graphics::Dimension& size, const std::uint16_t* src,
                       std::uint16_t* dst, const std::uint8_t* luts);
void toGreyScaleARGB8888(const Osp::Graphics::Dimension& size, const std::uint32_t* src,
                         std::uint32_t* dst, const std::uint8_t* luts);

// RGB565: every word inverted. ARGB8888: each colour byte becomes 255 − value.
void toNegativeRGB565(const Osp::Graphics::Dimension& size, const std::uint16_t* src,
                      std::uint16_t* dst);
void toNegativeARGB8888(const Osp::Graphics::Dimension& size, const std::uint32_t* src,
                        std::uint32_t* dst);
// The negative of a whole bitmap (destination may be the source). False when the sizes differ,
// a lock fails or the format is unknown; then nothing is written.
bool toNegativeBmp(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination);

// Grey-world white balance over 8 × 8 blocks (the right and bottom blocks hold what exists).
// A block holding a channel at its maximum (255; in RGB565 R5 or B5 31, G6 63) is left out, so
// blown highlights do not pull the balance. The red and blue tables are scaled by
// mean green / mean red and mean green / mean blue of the blocks kept (rounded, at most 255);
// green stays. Nothing changes when any of the three sums is 0.
void autoWhiteBalance565(const Osp::Graphics::Dimension& size, const std::uint16_t* pixels,
                         std::uint8_t* luts);
void autoWhiteBalance8888(const Osp::Graphics::Dimension& size, const std::uint32_t* pixels,
                          std::uint8_t* luts);
// False for null tables, a failed lock or unlock, or an unknown format.
bool autoWhiteBalance(const Osp::Graphics::Bitmap& picture, std::uint8_t* luts);

// Three new arrays of 256 counters behind a new array of three pointers (red, green, blue;
// free with deleteHistograms). Bin table[channel] is counted for every pixel, the channel
// itself without tables; RGB565 without tables fills only bins that are multiples of 8 (red,
// blue) or 4 (green).
std::uint32_t** getHistograms256RGB565(const Osp::Graphics::Dimension& size,
                                       const std::uint16_t* pixels, const std::uint8_t* luts);
std::uint32_t** getHistograms256ARGB8888(const Osp::Graphics::Dimension& size,
                                         const std::uint32_t* pixels, const std::uint8_t* luts);
// Null when the lock or unlock fails or the format is unknown.
std::uint32_t** getHistograms256(const Osp::Graphics::Bitmap& picture, const std::uint8_t* luts);
// Frees what the getHistograms256 family returns; null is allowed.
void deleteHistograms(std::uint32_t** histograms);

} // namespace LuFunctions
