// AVX-512 inner loops (with the VBMI byte permutes) of the tone pixel passes, 64 pixels per
// step, for processors that have the instructions. The contract of each loop is that of
// PixelLoops (ToneLoops.h). Internal to the tone family.
#pragma once

#include <cstddef>
#include <cstdint>

namespace LuFunctions::Avx512 {

std::size_t applyLUTs565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                         const std::uint8_t* luts);
std::size_t applyLUTs8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                          const std::uint8_t* luts);
std::size_t greyScale565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                         const std::uint8_t* luts);
std::size_t greyScale8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                          const std::uint8_t* luts);
std::size_t saturate565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst, int saturation,
                        const std::uint8_t* luts);
std::size_t saturate8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                         int saturation, const std::uint8_t* luts);

} // namespace LuFunctions::Avx512
