// The tone chain folded into three tables. All floating point runs 3 × 256 times per request,
// in double precision and in the order written, so that ties round the same way everywhere.
#include "imaging/Tone.h"

#include "imaging/ToneLevels.h"

#include "platform/base/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace LuFunctions {

namespace {

using Osp::Graphics::Bitmap;
using Osp::Graphics::Dimension;

constexpr int PARAMETER_MIN = 0;
constexpr int PARAMETER_MAX = 200;
constexpr int LEVELS_MIN_SPAN = 6;   // a span this narrow or narrower is not stretched
constexpr int LEVELS_MAX_SPAN = 247; // nor one wider than this: it is almost full already

// Out-of-range requests are pulled to the nearest bound instead of being rejected; applyGamma
// relies on this to keep its divisor above zero.
int clampParameter(int v)
{
    return std::clamp(v, PARAMETER_MIN, PARAMETER_MAX);
}

template <typename Map> void mapEntries(std::uint8_t* luts, Map map)
{
    for (int i = 0; i < LUTS_BYTES; ++i) luts[i] = map(luts[i]);
}

void applyBrightness(int brightness, std::uint8_t* luts)
{
    // Each brightness unit moves a level by two, so 10 above neutral adds 20 and an entry of 250
    // reaches 270, which is held at 255 below instead of wrapping in the byte.
    const int offset = 2 * (brightness - NEUTRAL_BRIGHTNESS);
    mapEntries(luts, [offset](int v) {
        const int y = v + offset;
        return std::uint8_t(y <= 0 ? 0 : y > 254 ? 255 : y);
    });
}

void applyGamma(int gamma, std::uint8_t* luts)
{
    // Gamma 0 gives exponent 2, 50 gives 1 and 200 gives 0.4, so larger values lighten the
    // midtones.
    const double e = 1 / ((gamma + 50) / 100.0);
    // 256 distinct inputs: one power per level, not per entry.
    std::uint8_t curve[LUT_ENTRIES];
    for (int v = 0; v < LUT_ENTRIES; ++v) {
        const double y = Osp::Base::Utility::Math::Pow(v / 255.0, e) * 255 + 0.5;
        // Level 255 yields 255.5 after the rounding half, hence the cap before the narrowing.
        curve[v] = y < 255 ? std::uint8_t(y) : 255;
    }
    mapEntries(luts, [&curve](int v) { return curve[v]; });
}

// The weight follows the table index (the level before any adjustment), not the entry.
void applyContrast(int contrast, std::uint8_t* luts)
{
    const double k = (contrast - NEUTRAL_CONTRAST) / 100.0;
    for (int i = 0; i < LUT_ENTRIES; ++i) {
        const double n = defaultNormLUT[i];
        // The weight is 0.75 k at n = 0.5 and falls linearly to zero at n = 0 and n = 1, so
        // contrast acts on the midtones and leaves both ends in place.
        const double f = 0.5 * k * (1.5 - 3 * std::fabs(n - 0.5));
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& entry = luts[c * LUT_ENTRIES + i];
            const double x = entry / 255.0;
            const double y = (x + f * (x - 0.5)) * 255 + 0.5;
            entry = y <= 0 ? 0 : y >= 255 ? 255 : std::uint8_t(y);
        }
    }
}

// The range is measured through the tables as they stand, so it already reflects white balance. If
// no range is found, or the span is unsuitable, the tables stay as they were.
void applyAutoLevels(const Bitmap& picture, std::uint8_t* luts)
{
    LevelRange range;
    if (Levels::findAutoLevelsRange(picture, luts, range)) stretchLevels(range, luts);
}

std::uint64_t binTotal(const std::uint32_t* const* histograms, int bin)
{
    // Widening the first term makes the whole addition 64-bit, so three large 32-bit counts cannot
    // wrap.
    return std::uint64_t(histograms[0][bin]) + histograms[1][bin] + histograms[2][bin];
}

} // namespace

// The caller owns the array and frees it with delete[]; null means the allocation failed.
std::uint8_t* getDefaultLUTs256()
{
    auto* luts = new (std::nothrow) std::uint8_t[LUTS_BYTES];
    if (luts != nullptr) std::memcpy(luts, defaultLUTs.data(), LUTS_BYTES);
    return luts;
}

double Levels::levelsThreshold(const Dimension& size)
{
    // The 3.0 comes second so that width times height is never formed in int. A 1000 × 1000
    // picture gives 150000.
    return size.width * 3.0 * size.height * Levels::LEVELS_SHARE;
}

LevelRange Levels::levelRangeFrom(int lowBin, int highBin)
{
    // Each end moves one bin outwards, so bins 20 and 230 give 19..231. An empty picture passes no
    // threshold and gives 248..8, a negative span that stretchLevels refuses.
    return {lowBin == NO_BIN ? LEVELS_LOW_LIMIT : std::max(lowBin - 1, 0),
            highBin == NO_BIN ? LEVELS_HIGH_LIMIT : std::min(highBin + 1, LUT_ENTRIES - 1)};
}

LevelRange getAutoLevelsRange(const std::uint32_t* const* histograms, const Dimension& size)
{
    const double threshold = Levels::levelsThreshold(size);
    int lowBin = Levels::NO_BIN, highBin = Levels::NO_BIN;
    std::uint64_t sum = 0;
    for (int i = 0; i <= Levels::LEVELS_LOW_LIMIT && lowBin == Levels::NO_BIN; ++i) {
        sum += binTotal(histograms, i);
        if (sum > threshold) lowBin = i;
    }
    sum = 0;
    for (int j = LUT_ENTRIES - 1; j >= Levels::LEVELS_HIGH_LIMIT && highBin == Levels::NO_BIN;
         --j) {
        sum += binTotal(histograms, j);
        if (sum > threshold) highBin = j;
    }
    return Levels::levelRangeFrom(lowBin, highBin);
}

bool stretchLevels(const LevelRange& range, std::uint8_t* luts)
{
    const int span = range.high - range.low;
    // This also rejects zero and negative spans, so the division below is sound.
    if (span <= LEVELS_MIN_SPAN || span > LEVELS_MAX_SPAN) return false;
    std::uint8_t stretch[LUT_ENTRIES];
    for (int k = 0; k < LUT_ENTRIES; ++k) {
        if (k < range.low)
            stretch[k] = 0;
        else if (k > range.high)
            stretch[k] = 255;
        else
            stretch[k] = std::uint8_t(255.0 * (k - range.low) / span + 0.5);
    }
    mapEntries(luts, [&stretch](int v) { return stretch[v]; });
    return true;
}

std::uint8_t* getGradationLUTs256(bool whiteBalance, bool autoLevels, int brightness, int gamma,
                                  int contrast, const Bitmap* picture)
{
    std::uint8_t* luts = getDefaultLUTs256();
    if (luts == nullptr) return nullptr;
    // White balance can report failure after it has already rewritten the tables, when unlocking
    // the bitmap fails, so the defaults are restored.
    if (whiteBalance && picture != nullptr && !autoWhiteBalance(*picture, luts))
        std::memcpy(luts, defaultLUTs.data(), LUTS_BYTES);
    if (autoLevels && picture != nullptr) applyAutoLevels(*picture, luts);
    brightness = clampParameter(brightness);
    gamma = clampParameter(gamma);
    contrast = clampParameter(contrast);
    if (brightness != NEUTRAL_BRIGHTNESS) applyBrightness(brightness, luts);
    if (gamma != NEUTRAL_GAMMA) applyGamma(gamma, luts);
    if (contrast != NEUTRAL_CONTRAST) applyContrast(contrast, luts);
    return luts;
}

} // namespace LuFunctions
