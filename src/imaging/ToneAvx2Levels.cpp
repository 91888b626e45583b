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
// signed after flipping their top bits. RGB565: red and blue compare inside the words, green
// codes are packed into bytes (countTurn565).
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

// RGB565 in one turn over a chunk: KRB pairs of red and blue codes and KG green codes over
// `steps` steps of 32 pixels. Red and blue are compared together, in the word itself: masked
// to R5 << 3 in the high byte and B5 in the low byte, each byte compares with its own code
// (the red code shifted alike). Green is unpacked to bytes. Adds to rbTotals[2 j] (red),
// rbTotals[2 j + 1] (blue) and gTotals[j].
template <int KRB, int KG>
VERBELO_AVX2 void countTurn565(const std::uint16_t* pixels, std::size_t steps,
                               const __m256i* rbCodes, const __m256i* gCodes, __m256i* rbTotals,
                               __m256i* gTotals)
{
    const __m256i redBlue = _mm256_set1_epi16(short(0xF81F));
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    __m256i rb[KRB > 0 ? KRB : 1], g[KG > 0 ? KG : 1];
    for (auto& c : rb) c = _mm256_setzero_si256();
    for (auto& c : g) c = _mm256_setzero_si256();
    for (std::size_t s = 0; s < steps; ++s) {
        const std::uint16_t* p = pixels + s * STEP_565;
        if constexpr (KRB > 0) {
            for (int half = 0; half < 2; ++half) {
                const __m256i v = _mm256_xor_si256(
                    _mm256_and_si256(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16 * half)),
                        redBlue),
                    flip);
                for (int j = 0; j < KRB; ++j)
                    rb[j] = _mm256_sub_epi8(rb[j], _mm256_cmpgt_epi8(v, rbCodes[j]));
            }
        }
        if constexpr (KG > 0) {
            const __m256i v = codes565<GREEN>(p);
            for (int j = 0; j < KG; ++j)
                g[j] = _mm256_sub_epi8(g[j], _mm256_cmpgt_epi8(v, gCodes[j]));
        }
    }
    const __m256i highBytes = _mm256_set1_epi16(short(0xFF00));
    for (int j = 0; j < KRB; ++j) {
        rbTotals[2 * j] =
            _mm256_add_epi64(rbTotals[2 * j], byteSums(_mm256_and_si256(rb[j], highBytes)));
        rbTotals[2 * j + 1] =
            _mm256_add_epi64(rbTotals[2 * j + 1], byteSums(_mm256_andnot_si256(highBytes, rb[j])));
    }
    for (int j = 0; j < KG; ++j) gTotals[j] = _mm256_add_epi64(gTotals[j], byteSums(g[j]));
}

using Run8888 = void (*)(const std::uint32_t*, std::size_t, const __m256i*, __m256i*);
using Run565 = void (*)(const std::uint16_t*, std::size_t, const __m256i*, const __m256i*, __m256i*,
                        __m256i*);

// The loops for groups of 1..GROUP codes, at index K − 1.
template <typename Sequence> struct Runs;
template <std::size_t... K> struct Runs<std::index_sequence<K...>>
{
    static constexpr Run8888 of8888[GROUP] = {countGroup8888<int(K) + 1>...};
};
using Loops = Runs<std::make_index_sequence<GROUP>>;

// RGB565 turns of 0..TURN red and blue pairs by 0..TURN green codes, at [KRB][KG].
constexpr int TURN = 4; // the table below has a row for each count up to it
template <typename Sequence> struct Turns;
template <std::size_t... K> struct Turns<std::index_sequence<K...>>
{
    static constexpr Run565 of565[TURN + 1][TURN + 1] = {{countTurn565<0, int(K)>...},
                                                         {countTurn565<1, int(K)>...},
                                                         {countTurn565<2, int(K)>...},
                                                         {countTurn565<3, int(K)>...},
                                                         {countTurn565<4, int(K)>...}};
};
using Turns565 = Turns<std::make_index_sequence<TURN + 1>>;

// Runs `run(chunk, length)` for every chunk of at most `most` of the `steps` steps.
template <typename Run> void overChunks(std::size_t steps, std::size_t most, Run run)
{
    for (std::size_t chunk = 0; chunk < steps; chunk += most)
        run(chunk, std::min(most, steps - chunk));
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
    overChunks(steps, CHUNK_STEPS, [&](std::size_t chunk, std::size_t length) {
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
    const int pairs = std::max(codes.count[0], codes.count[2]), greens = codes.count[1];
    __m256i rbCodes[MAX_CODES], gCodes[MAX_CODES], rbTotals[2 * MAX_CODES], gTotals[MAX_CODES];
    for (int j = 0; j < pairs; ++j) {
        // 0xFF (after the flip, the largest byte) where a channel has fewer codes: none above.
        const int red = j < codes.count[0] ? codes.code[0][j] << 3 : 0xFF;
        const int blue = j < codes.count[2] ? codes.code[2][j] : 0xFF;
        rbCodes[j] = _mm256_set1_epi16(short((red << 8 | blue) ^ 0x8080));
    }
    for (int j = 0; j < greens; ++j) gCodes[j] = _mm256_set1_epi8(char(codes.code[1][j]));
    for (auto& t : rbTotals) t = _mm256_setzero_si256();
    for (auto& t : gTotals) t = _mm256_setzero_si256();
    const std::size_t steps = n / STEP_565;
    // Red and blue add two bytes per step to each counter.
    overChunks(steps, CHUNK_STEPS / 2, [&](std::size_t chunk, std::size_t length) {
        for (int rb = 0, gr = 0; rb < pairs || gr < greens; rb += TURN, gr += TURN) {
            const int krb = std::clamp(pairs - rb, 0, TURN), kg = std::clamp(greens - gr, 0, TURN);
            Turns565::of565[krb][kg](pixels + chunk * STEP_565, length, rbCodes + rb, gCodes + gr,
                                     rbTotals + 2 * rb, gTotals + gr);
        }
    });
    for (int j = 0; j < codes.count[0]; ++j) above.count[0][j] += laneSum(rbTotals[2 * j]);
    for (int j = 0; j < codes.count[2]; ++j) above.count[2][j] += laneSum(rbTotals[2 * j + 1]);
    for (int j = 0; j < greens; ++j) above.count[1][j] += laneSum(gTotals[j]);
    return steps * STEP_565;
}

} // namespace LuFunctions::Avx2
