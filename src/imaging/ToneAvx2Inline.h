// What the AVX2 loops of the tone family share: the target attribute that lets one file hold
// vector code while the rest of the program runs on any processor, and the unpacking of RGB565
// words into channel codes. Internal to the tone family.
#pragma once

#include <cstdint>
#include <immintrin.h>

#define VERBELO_AVX2 __attribute__((target("avx2")))

namespace LuFunctions::Avx2 {

inline constexpr int RED = 0, GREEN = 1, BLUE = 2;

// The codes of one channel (5-bit red and blue, 6-bit green) of 32 RGB565 pixels as bytes.
// Packing interleaves the two vectors lane by lane; the other channels and the way back
// (unpacking) use the same order.
template <int CHANNEL> VERBELO_AVX2 inline __m256i codes565(const std::uint16_t* src)
{
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16));
    if constexpr (CHANNEL == RED) {
        return _mm256_packus_epi16(_mm256_srli_epi16(p0, 11), _mm256_srli_epi16(p1, 11));
    } else if constexpr (CHANNEL == GREEN) {
        const __m256i m6 = _mm256_set1_epi16(63);
        return _mm256_packus_epi16(_mm256_and_si256(_mm256_srli_epi16(p0, 5), m6),
                                   _mm256_and_si256(_mm256_srli_epi16(p1, 5), m6));
    } else {
        const __m256i m5 = _mm256_set1_epi16(31);
        return _mm256_packus_epi16(_mm256_and_si256(p0, m5), _mm256_and_si256(p1, m5));
    }
}

} // namespace LuFunctions::Avx2
