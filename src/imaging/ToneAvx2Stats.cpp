// The AVX2 white balance: one vector holds a row of one 8 × 8 block (ARGB8888) or of two
// (RGB565), so a block's sums and its clipped test are a few lane-wise operations per row.
//
// Sums run in 16-bit lanes within a block (8 rows × 2016 at most per lane, RGB565 green kept
// in place), then in 32-bit lanes across blocks: a lane gains at most 2 × 16128 per block, so
// CHUNK blocks stay below 2^32 before the lanes are added to the 64-bit totals. RGB565 sums
// the codes and widens the total: the sum of the codes shifted left is the sum shifted left.
#include "imaging/ToneAvx2.h"

#include "imaging/ToneAvx2Inline.h"

#include <algorithm>

namespace LuFunctions::Avx2 {

namespace {

constexpr int BLOCK = 8;
constexpr int CHUNK = 1 << 16; // blocks between two flushes of the 32-bit lanes

VERBELO_AVX2 inline std::uint64_t laneSum(__m256i v)
{
    alignas(32) std::uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    std::uint64_t total = 0;
    for (std::uint32_t lane : lanes) total += lane;
    return total;
}

VERBELO_AVX2 inline __m256i load(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

} // namespace

VERBELO_AVX2 int whiteBalanceStrip8888(const std::uint32_t* top, std::size_t width, int rows,
                                       std::uint64_t* sum, std::uint64_t& count)
{
    const int blocks = int(width / BLOCK);
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i all = _mm256_set1_epi8(char(0xFF));
    const __m256i firstWord = _mm256_set1_epi32(0x00000001),
                  secondWord = _mm256_set1_epi32(0x00010000);
    for (int from = 0; from < blocks; from += CHUNK) {
        __m256i red = _mm256_setzero_si256(), green = red, blue = red;
        const int to = std::min(blocks, from + CHUNK);
        for (int bx = from; bx < to; ++bx) {
            __m256i br = _mm256_setzero_si256(), ga = br, clip = br;
            for (int y = 0; y < rows; ++y) {
                const __m256i v = load(top + std::size_t(y) * width + std::size_t(bx) * BLOCK);
                br = _mm256_add_epi16(br, _mm256_and_si256(v, low));
                ga = _mm256_add_epi16(ga, _mm256_and_si256(_mm256_srli_epi32(v, 8), low));
                clip = _mm256_or_si256(clip, _mm256_cmpeq_epi8(v, all));
            }
            // Bytes 0..2 of each pixel are its colours.
            if (_mm256_movemask_epi8(clip) & 0x77777777) continue;
            blue = _mm256_add_epi32(blue, _mm256_madd_epi16(br, firstWord));
            red = _mm256_add_epi32(red, _mm256_madd_epi16(br, secondWord));
            green = _mm256_add_epi32(green, _mm256_madd_epi16(ga, firstWord));
            count += std::uint64_t(rows) * BLOCK;
        }
        sum[0] += laneSum(red);
        sum[1] += laneSum(green);
        sum[2] += laneSum(blue);
    }
    return blocks;
}

// RGB565 keeps green in place (G6 << 5: 8 rows stay below 2^15, as madd's signed lanes need)
// and finds a clipped channel by its largest code in the block, tested once.
VERBELO_AVX2 int whiteBalanceStrip565(const std::uint16_t* top, std::size_t width, int rows,
                                      std::uint64_t* sum, std::uint64_t& count)
{
    const int pairs = int(width / (2 * BLOCK));
    const __m256i m5 = _mm256_set1_epi16(31), g6 = _mm256_set1_epi16(0x07E0);
    const __m256i ones = _mm256_set1_epi16(1);
    for (int from = 0; from < pairs; from += CHUNK) {
        __m256i red = _mm256_setzero_si256(), green = red, blue = red;
        const int to = std::min(pairs, from + CHUNK);
        for (int bx = from; bx < to; ++bx) {
            __m256i r = _mm256_setzero_si256(), g = r, b = r, rMax = r, gMax = r, bMax = r;
            for (int y = 0; y < rows; ++y) {
                const __m256i v = load(top + std::size_t(y) * width + std::size_t(bx) * 2 * BLOCK);
                const __m256i r5 = _mm256_srli_epi16(v, 11);
                const __m256i gIn = _mm256_and_si256(v, g6);
                const __m256i b5 = _mm256_and_si256(v, m5);
                r = _mm256_add_epi16(r, r5);
                g = _mm256_add_epi16(g, gIn);
                b = _mm256_add_epi16(b, b5);
                rMax = _mm256_max_epu16(rMax, r5);
                gMax = _mm256_max_epu16(gMax, gIn);
                bMax = _mm256_max_epu16(bMax, b5);
            }
            const __m256i clip = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi16(rMax, m5), _mm256_cmpeq_epi16(gMax, g6)),
                _mm256_cmpeq_epi16(bMax, m5));
            // Lane 0 is the left block, lane 1 the right one: keep the lanes without a clip.
            const unsigned clipped = unsigned(_mm256_movemask_epi8(clip));
            const long long left = (clipped & 0xFFFFu) == 0 ? -1 : 0;
            const long long right = (clipped >> 16) == 0 ? -1 : 0;
            if (left == 0 && right == 0) continue;
            const __m256i keep = _mm256_setr_epi64x(left, left, right, right);
            red = _mm256_add_epi32(red, _mm256_and_si256(keep, _mm256_madd_epi16(r, ones)));
            green = _mm256_add_epi32(green, _mm256_and_si256(keep, _mm256_madd_epi16(g, ones)));
            blue = _mm256_add_epi32(blue, _mm256_and_si256(keep, _mm256_madd_epi16(b, ones)));
            count += std::uint64_t(rows) * BLOCK * std::uint64_t(-left - right);
        }
        sum[0] += laneSum(red) << 3;
        sum[1] += laneSum(green) >> 3; // (G6 << 5) >> 3 = G6 << 2
        sum[2] += laneSum(blue) << 3;
    }
    return 2 * pairs;
}

} // namespace LuFunctions::Avx2
