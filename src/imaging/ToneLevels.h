// Automatic levels without full histograms. Internal to the tone family.
//
// The range depends only on where the running sum of the three histograms (through the
// tables) first passes a threshold from each end. With tables that never decrease, as white
// balance and the identity are, the running sum up to a level is, per channel, a count of
// samples at or below one code. A sparse sample of the picture guesses where the two crossings
// lie; a pass then counts the samples above a few codes around each guess with vector
// compares, and the range is settled exactly once each crossing lies between two counted
// levels. Counts that miss bound the crossing, and the next pass looks beyond the bound.
#pragma once

#include "imaging/Tone.h"

#include <cstdint>

namespace LuFunctions::Levels {

inline constexpr double LEVELS_SHARE = 0.05; // share of the channel samples cut at each end
inline constexpr int LEVELS_LOW_LIMIT = 248; // the low end is never searched beyond this bin
inline constexpr int LEVELS_HIGH_LIMIT = 8;  // nor the high end below this one
inline constexpr int NO_BIN = -1;

// The count of samples that each end must pass: 5 % of the picture's channel samples.
double levelsThreshold(const Osp::Graphics::Dimension& size);
// The range from the bins where the running sums first pass the threshold, from below
// (0..248) and from above (255..8); NO_BIN where a sum never does.
LevelRange levelRangeFrom(int lowBin, int highBin);

// Codes counted per channel and pass: a few levels at each end of the range.
inline constexpr int MAX_CODES = 12;

// Per channel (red, green, blue): `count` codes, ascending, each below the channel's largest
// code (5- and 6-bit codes in RGB565, levels in ARGB8888).
struct Codes
{
    int count[3] = {0, 0, 0};
    std::uint8_t code[3][MAX_CODES] = {};
};

// For each channel and code, the number of samples above it.
struct Above
{
    std::uint64_t count[3][MAX_CODES] = {};
};

// The range getAutoLevelsRange gives for the histograms of the pixels through `luts` (3 × 256
// bytes, required). False, with `range` untouched, when this way cannot settle it (tables that
// decrease somewhere, a processor without AVX2, a small picture, or a sample that misleads
// every pass); the histograms then give the range.
bool findAutoLevelsRange565(const Osp::Graphics::Dimension& size, const std::uint16_t* pixels,
                            const std::uint8_t* luts, LevelRange& range);
bool findAutoLevelsRange8888(const Osp::Graphics::Dimension& size, const std::uint32_t* pixels,
                             const std::uint8_t* luts, LevelRange& range);

// The range for a whole bitmap: by the counts where they settle it, else from getHistograms256.
// False, with `range` untouched, where getHistograms256 gives null.
bool findAutoLevelsRange(const Osp::Graphics::Bitmap& picture, const std::uint8_t* luts,
                         LevelRange& range);

} // namespace LuFunctions::Levels
