// The inner loops of the tone passes on each vector path (platform/base/VectorPath.h): the
// plain C++ loops alone, the AVX2 loops, or the AVX-512 loops with VBMI, whose byte permutes
// across four registers look up a whole 256-entry table in one step. Passes without AVX-512
// loops (white balance, histograms, automatic levels) take their AVX2 loops on that path.
// Internal to the tone family.
#pragma once

#include <cstddef>
#include <cstdint>

namespace LuFunctions {

// The vector loops of the pixel passes on one path. Each handles the first pixels of the n
// (the AVX2 loops whole steps of 32, the AVX-512 loops all of them) and returns how many; the
// caller's plain loop does the rest. The plain code stays the one definition of every result:
// the loops must match it bit for bit. Source and destination are the same array or do not
// overlap. `luts` are the 3 × 256 tables: never null for the RGB565 loops, null (none) allowed
// for grey scale and saturation of ARGB8888. Saturation is 0..200.
struct PixelLoops
{
    using Tables565 = std::size_t (*)(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                      const std::uint8_t* luts);
    using Tables8888 = std::size_t (*)(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                       const std::uint8_t* luts);
    using Saturate565 = std::size_t (*)(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                        int saturation, const std::uint8_t* luts);
    using Saturate8888 = std::size_t (*)(std::size_t n, const std::uint32_t* src,
                                         std::uint32_t* dst, int saturation,
                                         const std::uint8_t* luts);
    Tables565 applyLUTs565;
    Tables8888 applyLUTs8888;
    Tables565 greyScale565;
    Tables8888 greyScale8888;
    Saturate565 saturate565;
    Saturate8888 saturate8888;
};

// The pixel loops of the path taken now; null on the plain path.
const PixelLoops* pixelLoops();

} // namespace LuFunctions
