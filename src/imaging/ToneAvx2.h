// AVX2 inner loops of the tone passes, for processors that have the instructions (checked at
// run time, so the program still runs without them). Each loop takes a prefix of whole
// vectors and returns how many pixels (or blocks) it handled; the caller's plain loop does
// the rest, so the plain code stays the one definition of every result and the vector code
// must match it bit for bit. Internal to the tone family.
#pragma once

#include "imaging/ToneLevels.h"

#include <cstddef>
#include <cstdint>

namespace LuFunctions::Avx2 {

// True when the tone passes take vector loops now (ToneLoops.h): AVX2 and wider paths both
// run the loops below that have no wider version. They must not be called otherwise.
bool available();

// Pixel passes over n pixels, 32 per step, with the contract of PixelLoops (ToneLoops.h).
std::size_t applyLUTs565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                         const std::uint8_t* luts);
std::size_t applyLUTs8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                          const std::uint8_t* luts);
std::size_t greyScale565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                         const std::uint8_t* luts);
std::size_t greyScale8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                          const std::uint8_t* luts);
// Saturation 0..200.
std::size_t saturate565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst, int saturation,
                        const std::uint8_t* luts);
std::size_t saturate8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                         int saturation, const std::uint8_t* luts);

// White balance over one strip of 8 × 8 blocks whose top row is `top` (rows of `width`
// pixels, `rows` of them, 1..8): adds the 8-bit channel sums of every block without a clipped
// channel to `sum` (red, green, blue) and its pixel count to `count`. Handles whole blocks from
// the left and returns how many.
int whiteBalanceStrip565(const std::uint16_t* top, std::size_t width, int rows, std::uint64_t* sum,
                         std::uint64_t& count);
int whiteBalanceStrip8888(const std::uint32_t* top, std::size_t width, int rows, std::uint64_t* sum,
                          std::uint64_t& count);

// Automatic levels: adds to `above` how many samples of each channel lie above each of its
// codes, over the first pixels of n. Handles whole steps and returns how many pixels.
std::size_t countAbove565(std::size_t n, const std::uint16_t* pixels, const Levels::Codes& codes,
                          Levels::Above& above);
std::size_t countAbove8888(std::size_t n, const std::uint32_t* pixels, const Levels::Codes& codes,
                           Levels::Above& above);

} // namespace LuFunctions::Avx2
