// The AVX2 counting of automatic levels: a byte compare per code and vector tells which samples
// lie above the code, and subtracting the mask (−1 where above) counts them in byte lanes.
//
// Byte counters hold 255 steps, so the picture goes in chunks of at most 255 vectors; each
// chunk is small enough to stay in the first level cache while every group of codes takes its
// turn over it, each group with all its counters in registers. At the end of a chunk the bytes
// are added up (vpsadbw) into 64-bit totals.
//
// ARGB8888: one vector holds 8 pixels, and vector j compares every colour byte with code j of
// its own channel (255, which nothing exceeds, where a channel has fewer codes and in the alpha
// byte); the totals are taken per channel by masking the other bytes. Bytes are compared as
// signed after flipping their top bits. RGB565: each channel's codes (0..63) of 32 pixels are
// packed into bytes, and that channel's codes compare with them.
#include "imaging/ToneAvx2.h"

#include "imaging/Bitmaps.h"
#include "imaging/ToneAvx2Inline.h"

#include <algorithm>
#include <utility>

namespace LuFunctions::Avx2 {

namespace {

using Levels::Above;
using Levels::Codes;
using Levels::MAX_CODES;

constexpr int GROUP = 8;                 // codes counted in one turn over a chunk
constexpr std::size_t CHUNK_STEPS = 255; // steps a byte counter can take
constexpr std::size_t STEP_8888 = 8;     // pixels per step
constexpr std::size_t STEP_565 = 32;

VERBELO_AVX2 inline std::uint64_t laneSum(__m256i v)
{
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// Sums of the byte counters, as four 64-bit lanes.
VERBELO_AVX2 inline __m256i byteSums(__m256i counters)
{
    return _mm256_sad_epu8(counters, _mm256_setzero_si256());
}

// One group of K codes over `steps` vectors of 8 pixels; adds per-channel sums to totals[3 j + c].
template <int K>
VERBELO_AVX2 void countGroup8888(const std::uint32_t* pixels, std::size_t steps,
                                 const __m256i* codes, __m256i* totals)
{
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    __m256i counters[K];
    for (int j = 0; j < K; ++j) counters[j] = _mm256_setzero_si256();
    for (std::size_t s = 0; s < steps; ++s) {
        const __m256i v = _mm256_xor_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + s * STEP_8888)), flip);
        for (int j = 0; j < K; ++j)
            counters[j] = _mm256_sub_epi8(counters[j], _mm256_cmpgt_epi8(v, codes[j]));
    }
    for (int j = 0; j < K; ++j)
        for (int c = 0; c < 3; ++c) {
            const __m256i mask = _mm256_set1_epi32(0xFF << (8 * CHANNEL_BYTE[c]));
            totals[3 * j + c] =
                _mm256_add_epi64(totals[3 * j + c], byteSums(_mm256_and_si256(counters[j], mask)));
        }
}

// One group of K codes of one channel over `steps` steps of 32 pixels; adds to totals[j].
template <int CHANNEL, int K>
VERBELO_AVX2 void countGroup565(const std::uint16_t* pixels, std::size_t steps,
                                const __m256i* codes, __m256i* totals)
{
    __m256i counters[K];
    for (int j = 0; j < K; ++j) counters[j] = _mm256_setzero_si256();
    for (std::size_t s = 0; s < steps; ++s) {
        const __m256i v = codes565<CHANNEL>(pixels + s * STEP_565);
        for (int j = 0; j < K; ++j)
            counters[j] = _mm256_sub_epi8(counters[j], _mm256_cmpgt_epi8(v, codes[j]));
    }
    for (int j = 0; j < K; ++j) totals[j] = _mm256_add_epi64(totals[j], byteSums(counters[j]));
}

using Run8888 = void (*)(const std::uint32_t*, std::size_t, const __m256i*, __m256i*);
using Run565 = void (*)(const std::uint16_t*, std::size_t, const __m256i*, __m256i*);

// The loops for groups of 1..GROUP codes, at index K − 1.
template <typename Sequence> struct Runs;
template <std::size_t... K> struct Runs<std::index_sequence<K...>>
{
    static constexpr Run8888 of8888[GROUP] = {countGroup8888<int(K) + 1>...};
    static constexpr Run565 of565[3][GROUP] = {{countGroup565<RED, int(K) + 1>...},
                                               {countGroup565<GREEN, int(K) + 1>...},
                                               {countGroup565<BLUE, int(K) + 1>...}};
};
using Loops = Runs<std::make_index_sequence<GROUP>>;

// Runs `run(chunk, length)` for every chunk of the `steps` steps.
template <typename Run> void overChunks(std::size_t steps, Run run)
{
    for (std::size_t chunk = 0; chunk < steps; chunk += CHUNK_STEPS)
        run(chunk, std::min(CHUNK_STEPS, steps - chunk));
}

} // namespace

VERBELO_AVX2 std::size_t countAbove8888(std::size_t n, const std::uint32_t* pixels,
                                        const Codes& codes, Above& above)
{
    const int count = std::max({codes.count[0], codes.count[1], codes.count[2]});
    __m256i vectors[MAX_CODES], totals[3 * MAX_CODES];
    for (int j = 0; j < count; ++j) {
        std::uint32_t word = 0xFFu << 24;
        for (int c = 0; c < 3; ++c)
            word |= std::uint32_t(j < codes.count[c] ? codes.code[c][j] : 0xFF)
                    << (8 * CHANNEL_BYTE[c]);
        vectors[j] = _mm256_xor_si256(_mm256_set1_epi32(int(word)), _mm256_set1_epi8(char(0x80)));
    }
    for (auto& t : totals) t = _mm256_setzero_si256();
    const std::size_t steps = n / STEP_8888;
    overChunks(steps, [&](std::size_t chunk, std::size_t length) {
        for (int first = 0; first < count; first += GROUP)
            Loops::of8888[std::min(GROUP, count - first) - 1](pixels + chunk * STEP_8888, length,
                                                              vectors + first, totals + 3 * first);
    });
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < codes.count[c]; ++j) above.count[c][j] += laneSum(totals[3 * j + c]);
    return steps * STEP_8888;
}

VERBELO_AVX2 std::size_t countAbove565(std::size_t n, const std::uint16_t* pixels,
                                       const Codes& codes, Above& above)
{
    __m256i vectors[3][MAX_CODES], totals[3][MAX_CODES];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < codes.count[c]; ++j) {
            vectors[c][j] = _mm256_set1_epi8(char(codes.code[c][j]));
            totals[c][j] = _mm256_setzero_si256();
        }
    const std::size_t steps = n / STEP_565;
    overChunks(steps, [&](std::size_t chunk, std::size_t length) {
        for (int c = 0; c < 3; ++c)
            for (int first = 0; first < codes.count[c]; first += GROUP)
                Loops::of565[c][std::min(GROUP, codes.count[c] - first) - 1](
                    pixels + chunk * STEP_565, length, vectors[c] + first, totals[c] + first);
    });
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < codes.count[c]; ++j) above.count[c][j] += laneSum(totals[c][j]);
    return steps * STEP_565;
}

} // namespace LuFunctions::Avx2
