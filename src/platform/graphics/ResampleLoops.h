// Layer-internal: the inner loops of the resampler, compiled for plain x86-64 and for AVX2,
// chosen at run time by the vector path (platform/base/VectorPath.h). Integer arithmetic gives
// the same bits in both.
//
// A channel goes through three fixed-point stages: a vertical sum of bytes times weights
// (kWeightBits fraction bits, at most 255 × kWeightOne, 24 bits); that sum rounded to
// kSettledBits fraction bits (at most 65280); a horizontal sum of those times weights (at most
// 65280 × kWeightOne < 2^32) rounded to the nearest byte. 32-bit sums never overflow.
#pragma once

#include "platform/graphics/ResampleTaps.h"

#include <cstddef>
#include <cstdint>

namespace Osp::Graphics {

inline constexpr int kSettledBits = 8;

struct ResampleLoops
{
    // sums[i] = weight × bytes[i]; the first source row of an output row sets its sums.
    void (*set)(std::uint32_t* sums, const std::uint8_t* bytes, std::size_t count,
                std::uint32_t weight);
    // sums[i] += weight × bytes[i].
    void (*add)(std::uint32_t* sums, const std::uint8_t* bytes, std::size_t count,
                std::uint32_t weight);
    // One output row from vertical sums (four per pixel, from the columns' origin, with zeros
    // for the taps that reach past the last one): columns.first.size() BGRA words.
    void (*horizontal)(const std::uint32_t* sums, const FixedTaps& columns, std::uint32_t* out);
    // RGB565 to opaque BGRA by the bitmap model's plain shift (R8 = R5 << 3, G8 = G6 << 2).
    void (*widenShift)(const std::uint16_t* pixels, std::uint32_t* out, std::size_t count);
    // RGB565 to opaque BGRA with the high bits copied into the low ones (white stays white).
    void (*widenReplicate)(const std::uint16_t* pixels, std::uint32_t* out, std::size_t count);
};

const ResampleLoops& GetResampleLoops();

} // namespace Osp::Graphics
