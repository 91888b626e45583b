// The two passes of the separable convolution, run row by row.
//
// The vertical pass of output row y needs the horizontal results of rows y - r .. y + r, so
// those are kept, unpacked into one 16-bit plane per channel, in a ring of 2r + 1 rows: row j
// lives in slot j mod (2r + 1). Output row y is written once the horizontal results up to row
// min(y + r, H - 1) exist; by then every source row up to that one has been read and no later
// step reads a row at or above y again, so the destination may be the source. Mirrored rows
// always fall inside the ring: above the top they reflect onto rows 1 .. r, below the bottom
// onto the rows just above it, and a picture of at most 2r + 1 rows fits the ring whole.
//
// Fixed point: the integer weights are trunc(w × 1024 + 0.5); channel values are at most 255
// and are stored as 16-bit samples, and the absolute weights of a pass sum to at most 2^22, so
// every 32-bit sum stays below 2^30 in magnitude. The sum is shifted right by 10 (an arithmetic
// shift, rounding toward minus infinity), a negative sum gives 0 (or -(sum >> 10) when made
// positive), and the result is clamped to the channel's maximum. Since the horizontal results are
// clamped before they are stored, the vertical pass sees exactly the packed values of a horizontal
// pass over the whole picture.
#include "imaging/Convolution.h"

#include "imaging/Bitmaps.h"
#include "platform/base/Result.h"
#include "platform/base/VectorPath.h"
#include "platform/graphics/RowBands.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using Osp::Graphics::Dimension;

namespace LuFunctions {

namespace {

// The hot loops are written once, as bodies that are always inlined, and built twice on
// x86-64: for the baseline and for AVX2, picked at run time by the processor. (Not by loader
// resolvers: those run before the sanitizers are set up.) Integer arithmetic gives the same
// bits in both.
#define LU_INLINE [[gnu::always_inline]] inline
#if defined(__x86_64__) && defined(__GNUC__)
#define LU_AVX2_BUILD 1
#else
#define LU_AVX2_BUILD 0
#endif

using Sample = std::int16_t; // one channel value, 0 .. 255
using Sum = std::int32_t;

constexpr int kShift = 10;
constexpr int kLargestUnrolledRadius = 3;
constexpr std::int64_t kLargestAbsoluteWeightSum = std::int64_t(1) << 22;

// Channel planes: 0 red, 1 green, 2 blue.
struct Rgb565Pixels
{
    using Pixel = std::uint16_t;
    static constexpr Sample kMax[3] = {31, 63, 31};

    LU_INLINE static void unpack(const Pixel* p, int n, Sample* r, Sample* g, Sample* b)
    {
        for (int i = 0; i < n; ++i) {
            r[i] = Sample(p[i] >> 11);
            g[i] = Sample((p[i] >> 5) & 63);
            b[i] = Sample(p[i] & 31);
        }
    }
    LU_INLINE static void pack(const Sample* r, const Sample* g, const Sample* b, int n, Pixel* p)
    {
        for (int i = 0; i < n; ++i) p[i] = Pixel(r[i] << 11 | g[i] << 5 | b[i]);
    }
};

struct Argb8888Pixels
{
    using Pixel = std::uint32_t;
    static constexpr Sample kMax[3] = {255, 255, 255};

    LU_INLINE static void unpack(const Pixel* p, int n, Sample* r, Sample* g, Sample* b)
    {
        for (int i = 0; i < n; ++i) {
            r[i] = red8Of8888(p[i]);
            g[i] = green8Of8888(p[i]);
            b[i] = blue8Of8888(p[i]);
        }
    }
    LU_INLINE static void pack(const Sample* r, const Sample* g, const Sample* b, int n, Pixel* p)
    {
        for (int i = 0; i < n; ++i)
            p[i] = 0xFF000000u | Pixel(r[i]) << 16 | Pixel(g[i]) << 8 | Pixel(b[i]);
    }
};

// Index i reflected into 0 .. n - 1 about the end pixels, again and again for short runs.
int mirror(int i, int n)
{
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

template <bool MakePositive> inline Sample settle(Sum sum, Sum max)
{
    Sum v = sum >> kShift;
    if (sum < 0) v = MakePositive ? -v : 0;
    return Sample(v > max ? max : v);
}

// out[x] = settle(sum over t of weights[t] × taps[t][x]): the same code serves the horizontal
// pass (taps are one padded row at offsets 0 .. 2r) and the vertical pass (taps are rows).
using WeighFn = void (*)(const Sample* const* taps, const Sum* weights, int radius, int n, Sum max,
                         Sample* out);

// Fixed radius, so that the compiler unrolls the taps and vectorises along x. Weights and
// samples are both 16-bit here, so each product is a widening 16 × 16-bit multiply. A
// symmetric kernel adds the mirrored pair first and multiplies once.
template <int R, bool Symmetric, bool MakePositive>
LU_INLINE void weighFixed(const Sample* const* taps, const Sum* weights, int n, Sum max,
                          Sample* out)
{
    constexpr int N = 2 * R + 1;
    const Sample* p[N];
    Sample w[N];
    for (int t = 0; t < N; ++t) {
        p[t] = taps[t];
        w[t] = Sample(weights[t]);
    }
    for (int x = 0; x < n; ++x) {
        Sum s = 0;
        if constexpr (Symmetric) {
            // A pair of channel values (at most 510) fits a sample, so the compiler adds
            // pairs in 16-bit lanes before widening.
            s = Sum(w[R]) * Sum(p[R][x]);
            for (int k = 0; k < R; ++k) s += Sum(w[k]) * Sum(Sample(p[k][x] + p[N - 1 - k][x]));
        } else {
            for (int t = 0; t < N; ++t) s += Sum(w[t]) * Sum(p[t][x]);
        }
        out[x] = settle<MakePositive>(s, max);
    }
}

template <bool MakePositive>
void weighAny(const Sample* const* taps, const Sum* weights, int radius, int n, Sum max,
              Sample* out)
{
    const int count = 2 * radius + 1;
    for (int x = 0; x < n; ++x) {
        Sum s = 0;
        for (int t = 0; t < count; ++t) s += weights[t] * taps[t][x];
        out[x] = settle<MakePositive>(s, max);
    }
}

// The row routines built for one instruction set.
#define LU_ROW_ROUTINES(Attributes)                                                                \
    template <typename Format>                                                                     \
    Attributes static void unpack(const typename Format::Pixel* p, int n, Sample* r, Sample* g,    \
                                  Sample* b)                                                       \
    {                                                                                              \
        Format::unpack(p, n, r, g, b);                                                             \
    }                                                                                              \
    template <typename Format>                                                                     \
    Attributes static void pack(const Sample* r, const Sample* g, const Sample* b, int n,          \
                                typename Format::Pixel* p)                                         \
    {                                                                                              \
        Format::pack(r, g, b, n, p);                                                               \
    }

struct BaselineIsa
{
    LU_ROW_ROUTINES()
    template <int R, bool Symmetric, bool MakePositive>
    static void weigh(const Sample* const* taps, const Sum* weights, int, int n, Sum max,
                      Sample* out)
    {
        weighFixed<R, Symmetric, MakePositive>(taps, weights, n, max, out);
    }
};

#if LU_AVX2_BUILD
#define LU_AVX2_INLINE [[gnu::always_inline]] inline __attribute__((target("avx2")))

LU_AVX2_INLINE __m256i load16(const Sample* q)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

template <bool MakePositive> LU_AVX2_INLINE __m256i settle8(__m256i sum, __m256i ceiling)
{
    const __m256i v = _mm256_srai_epi32(sum, kShift);
    return _mm256_min_epi32(
        MakePositive ? _mm256_abs_epi32(v) : _mm256_max_epi32(v, _mm256_setzero_si256()), ceiling);
}

// Sixteen outputs at a time. The operands (single taps, or mirrored pairs of taps added first)
// are interleaved two by two, so that one multiply-add gives wa × a + wb × b in 32-bit lanes.
// The interleave and the final saturating pack both work within 128-bit halves, so the outputs
// come back in order. The settled values are at most 255, so the pack never saturates.
template <int R, bool Symmetric, bool MakePositive>
__attribute__((target("avx2"))) void weighAvx2(const Sample* const* taps, const Sum* weights, int n,
                                               Sum max, Sample* out)
{
    constexpr int N = 2 * R + 1;
    constexpr int Operands = Symmetric ? R + 1 : N;
    constexpr int Pairs = (Operands + 1) / 2;
    const Sample* p[N];
    for (int t = 0; t < N; ++t) p[t] = taps[t];
    Sum operandWeight[2 * Pairs] = {};
    for (int k = 0; k < Operands; ++k) operandWeight[k] = weights[k];
    __m256i pairWeight[Pairs];
    for (int k = 0; k < Pairs; ++k)
        pairWeight[k] = _mm256_set1_epi32(int((std::uint32_t(operandWeight[2 * k]) & 0xFFFFu) |
                                              std::uint32_t(operandWeight[2 * k + 1]) << 16));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ceiling = _mm256_set1_epi32(max);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        __m256i operand[2 * Pairs];
        operand[2 * Pairs - 1] = zero;
        for (int k = 0; k < Operands; ++k)
            operand[k] = Symmetric && k < R
                             ? _mm256_add_epi16(load16(p[k] + x), load16(p[N - 1 - k] + x))
                             : load16(p[k] + x);
        __m256i low = zero;
        __m256i high = zero;
        for (int k = 0; k < Pairs; ++k) {
            const __m256i a = operand[2 * k];
            const __m256i b = operand[2 * k + 1];
            low = _mm256_add_epi32(low,
                                   _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pairWeight[k]));
            high = _mm256_add_epi32(high,
                                    _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pairWeight[k]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_packs_epi32(settle8<MakePositive>(low, ceiling),
                                               settle8<MakePositive>(high, ceiling)));
    }
    for (int t = 0; t < N; ++t) p[t] += x;
    weighFixed<R, Symmetric, MakePositive>(p, weights, n - x, max, out + x);
}

struct Avx2Isa
{
    LU_ROW_ROUTINES(__attribute__((target("avx2"))))
    template <int R, bool Symmetric, bool MakePositive>
    __attribute__((target("avx2"))) static void weigh(const Sample* const* taps, const Sum* weights,
                                                      int, int n, Sum max, Sample* out)
    {
        weighAvx2<R, Symmetric, MakePositive>(taps, weights, n, max, out);
    }
};

// The colour pixels split into planes and back sixteen at a time: narrowing packs work within
// 128-bit halves, so a cross-half permute restores the order of the two loads.
LU_AVX2_INLINE __m256i channel16(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(first, second), 0xD8);
}

LU_AVX2_INLINE __m256i pixels8(__m128i red, __m128i green, __m128i blue)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(int(0xFF000000u)),
                                           _mm256_slli_epi32(_mm256_cvtepu16_epi32(red), 16)),
                           _mm256_or_si256(_mm256_slli_epi32(_mm256_cvtepu16_epi32(green), 8),
                                           _mm256_cvtepu16_epi32(blue)));
}

template <>
__attribute__((target("avx2"))) void
Avx2Isa::unpack<Argb8888Pixels>(const std::uint32_t* p, int n, Sample* r, Sample* g, Sample* b)
{
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i),
                            channel16(_mm256_and_si256(_mm256_srli_epi32(a, 16), low8),
                                      _mm256_and_si256(_mm256_srli_epi32(c, 16), low8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + i),
                            channel16(_mm256_and_si256(_mm256_srli_epi32(a, 8), low8),
                                      _mm256_and_si256(_mm256_srli_epi32(c, 8), low8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i),
                            channel16(_mm256_and_si256(a, low8), _mm256_and_si256(c, low8)));
    }
    Argb8888Pixels::unpack(p + i, n - i, r + i, g + i, b + i);
}

template <>
__attribute__((target("avx2"))) void Avx2Isa::pack<Argb8888Pixels>(const Sample* r, const Sample* g,
                                                                   const Sample* b, int n,
                                                                   std::uint32_t* p)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i red = load16(r + i);
        const __m256i green = load16(g + i);
        const __m256i blue = load16(b + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i),
                            pixels8(_mm256_castsi256_si128(red), _mm256_castsi256_si128(green),
                                    _mm256_castsi256_si128(blue)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 8),
                            pixels8(_mm256_extracti128_si256(red, 1),
                                    _mm256_extracti128_si256(green, 1),
                                    _mm256_extracti128_si256(blue, 1)));
    }
    Argb8888Pixels::pack(r + i, g + i, b + i, n - i, p + i);
}

bool hasAvx2()
{
    return Osp::Base::CurrentVectorPath() >= Osp::Base::VectorPath::Avx2;
}
#endif

template <typename Isa, bool Symmetric, bool MakePositive>
constexpr WeighFn kFixed[] = {Isa::template weigh<0, Symmetric, MakePositive>,
                              Isa::template weigh<1, Symmetric, MakePositive>,
                              Isa::template weigh<2, Symmetric, MakePositive>,
                              Isa::template weigh<3, Symmetric, MakePositive>};

// One pass's integer weights and the routine that applies them.
struct Pass
{
    Sum* weights = nullptr; // 2r + 1
    WeighFn weigh = nullptr;
};

template <typename Isa>
bool fillPass(const double* source, int radius, bool makePositive, Pass& pass)
{
    const int n = 2 * radius + 1;
    std::int64_t absoluteSum = 0;
    bool symmetric = true;
    for (int t = 0; t < n; ++t) {
        pass.weights[t] = fixedPointWeight(source[t]);
        absoluteSum += std::abs(std::int64_t(pass.weights[t]));
    }
    bool narrow = true; // every weight fits a sample, as the unrolled routines need
    for (int t = 0; t < n; ++t) {
        symmetric = symmetric && pass.weights[t] == pass.weights[n - 1 - t];
        narrow = narrow && pass.weights[t] >= INT16_MIN && pass.weights[t] <= INT16_MAX;
    }
    if (radius > kLargestUnrolledRadius || !narrow)
        pass.weigh = makePositive ? weighAny<true> : weighAny<false>;
    else if (symmetric)
        pass.weigh =
            makePositive ? kFixed<Isa, true, true>[radius] : kFixed<Isa, true, false>[radius];
    else
        pass.weigh =
            makePositive ? kFixed<Isa, false, true>[radius] : kFixed<Isa, false, false>[radius];
    return absoluteSum <= kLargestAbsoluteWeightSum;
}

template <typename T> std::unique_ptr<T[]> allocate(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Rows [first, end) of the destination, with the horizontal results of the rows they read
// (up to r beyond each end, mirrored at the picture's) computed afresh: a band gives the same
// bits as the whole picture in one.
// The kept rows about boundary k (1 ..): 2r rows from k's start - r.
template <typename Pixel> Pixel* zone(Pixel* zones, int k, std::size_t zoneRows, int w)
{
    return zones + std::size_t(k - 1) * zoneRows * std::size_t(w);
}

// `rowAt(row)` gives the source row to read: in place, the rows of other bands come from a copy
// taken before any band wrote.
// Folds a pass's result row into the final one: `result` is read and replaced, given the
// source row it came from.
template <typename Pixel> using CombineFn = void (*)(const Dimension&, const Pixel*, Pixel*);

template <typename Format, typename Isa, typename RowAt>
bool convolveRows(const Dimension& size, const RowAt& rowAt, typename Format::Pixel* destination,
                  const Pass& across, const Pass& down, const Sum* columnOf, int r, int first,
                  int end, CombineFn<typename Format::Pixel> combine)
{
    const int w = size.width;
    const int h = size.height;
    const int n = 2 * r + 1;
    const std::size_t padded = std::size_t(w) + 2 * std::size_t(r);

    // The padded line (3 planes), the ring (n slots of 3 planes) and the vertical results; the
    // tap pointers.
    auto samples = allocate<Sample>(3 * padded + (std::size_t(n) + 1) * 3 * std::size_t(w));
    auto taps = allocate<const Sample*>(std::size_t(n));
    // A folded combine needs the pass's row beside the source row, which the destination's may be.
    auto combined = allocate<typename Format::Pixel>(combine ? std::size_t(w) : 1);
    if (!samples || !taps || !combined) return false;
    Sample* line[3];
    for (int c = 0; c < 3; ++c) line[c] = samples.get() + c * padded;
    Sample* ring = samples.get() + 3 * padded;
    auto slot = [&](int row, int c) { return ring + (std::size_t(row % n) * 3 + c) * w; };
    Sample* result[3];
    for (int c = 0; c < 3; ++c) result[c] = ring + (std::size_t(n) * 3 + c) * w;

    auto horizontalPass = [&](int row) {
        Isa::template unpack<Format>(rowAt(row), w, line[0] + r, line[1] + r, line[2] + r);
        for (int c = 0; c < 3; ++c) {
            Sample* l = line[c];
            for (int k = 0; k < r; ++k) {
                l[k] = l[r + columnOf[k]];
                l[r + w + k] = l[r + columnOf[r + w + k]];
            }
            for (int t = 0; t < n; ++t) taps[t] = l + t;
            across.weigh(taps.get(), across.weights, r, w, Format::kMax[c], slot(row, c));
        }
    };
    auto verticalPass = [&](int row) {
        for (int c = 0; c < 3; ++c) {
            for (int t = 0; t < n; ++t) taps[t] = slot(mirror(row - r + t, h), c);
            down.weigh(taps.get(), down.weights, r, w, Format::kMax[c], result[c]);
        }
        typename Format::Pixel* out = destination + std::size_t(row) * w;
        if (!combine) {
            Isa::template pack<Format>(result[0], result[1], result[2], w, out);
            return;
        }
        // The source row is still whole here: in place, its own band writes it only now.
        Isa::template pack<Format>(result[0], result[1], result[2], w, combined.get());
        combine(Dimension(w, 1), rowAt(row), combined.get());
        std::memcpy(out, combined.get(), std::size_t(w) * sizeof *out);
    };

    // The rows above the band that it reads; the first band's are its own, mirrored.
    int done = std::max(0, first - r); // rows whose horizontal results are in the ring
    for (int y = first; y < end; ++y) {
        for (const int need = std::min(y + r, h - 1); done <= need; ++done) horizontalPass(done);
        verticalPass(y);
    }
    return true;
}

template <typename Format, typename Isa>
bool convolve(const Dimension& size, const typename Format::Pixel* source,
              typename Format::Pixel* destination, const double* horizontal, const double* vertical,
              int r, bool makePositive, CombineFn<typename Format::Pixel> combine)
{
    assert(r >= 0);
    const int w = size.width;
    const int h = size.height;
    if (w <= 0 || h <= 0) return true;
    const int n = 2 * r + 1;
    const std::size_t padded = std::size_t(w) + 2 * std::size_t(r);

    // Both weight sets and the source column of every padded position, shared by the bands.
    auto words = allocate<Sum>(2 * std::size_t(n) + padded);
    if (!words) {
        Osp::Base::SetLastResult(Osp::Base::E_OUT_OF_MEMORY);
        return false;
    }
    Pass across;
    Pass down;
    across.weights = words.get();
    down.weights = across.weights + n;
    // Both passes are filled whatever the first one answers.
    bool fits = fillPass<Isa>(horizontal, r, false, across);
    fits &= fillPass<Isa>(vertical, r, makePositive, down);
    assert(fits && "fixed-point weights too large for 32-bit sums");
    (void)fits;
    Sum* columnOf = down.weights + n;
    for (std::size_t i = 0; i < padded; ++i) columnOf[i] = mirror(int(i) - r, w);

    // A band reads r rows beyond each end: bands much longer than that keep the extra work
    // small, and no band is shorter than the 2r rows about each boundary.
    using Pixel = typename Format::Pixel;
    const int count = Osp::Graphics::BandCount(h, w, 8 * n);
    // In place, the 2r rows about each boundary between bands are kept before any band
    // overwrites them; a band reads the rows of its neighbours from there.
    const bool inPlace = source == destination && count > 1 && r > 0;
    const std::size_t zoneRows = 2 * std::size_t(r);
    std::vector<int> starts(std::size_t(count) + 1);
    for (int k = 0; k <= count; ++k) starts[std::size_t(k)] = Osp::Graphics::BandStart(h, count, k);
    std::unique_ptr<Pixel[]> zones;
    if (inPlace) {
        zones = allocate<Pixel>(std::size_t(count - 1) * zoneRows * w);
        if (!zones) {
            Osp::Base::SetLastResult(Osp::Base::E_OUT_OF_MEMORY);
            return false;
        }
        for (int k = 1; k < count; ++k)
            std::memcpy(zone(zones.get(), k, zoneRows, w),
                        source + std::size_t(starts[std::size_t(k)] - r) * w,
                        zoneRows * w * sizeof(Pixel));
    }
    std::atomic<bool> failed{false};
    Osp::Graphics::ForBands(h, count, [&](int first, int end) {
        const auto rowAt = [&](int row) -> const Pixel* {
            if (!inPlace || (row >= first && row < end)) return source + std::size_t(row) * w;
            // Above the band: the zone of the boundary it starts at; below: of the one it ends at.
            const int boundary = row < first ? first : end;
            const auto k =
                std::lower_bound(starts.begin(), starts.end(), boundary) - starts.begin();
            return zone(zones.get(), int(k), zoneRows, w) + std::size_t(row - (boundary - r)) * w;
        };
        if (!convolveRows<Format, Isa>(size, rowAt, destination, across, down, columnOf, r, first,
                                       end, combine))
            failed = true;
    });
    if (failed) {
        Osp::Base::SetLastResult(Osp::Base::E_OUT_OF_MEMORY);
        return false;
    }
    return true;
}

template <typename Format>
bool convolveOnThisProcessor(const Dimension& size, const typename Format::Pixel* source,
                             typename Format::Pixel* destination, const double* horizontal,
                             const double* vertical, int r, bool makePositive,
                             CombineFn<typename Format::Pixel> combine = nullptr)
{
#if LU_AVX2_BUILD
    if (hasAvx2())
        return convolve<Format, Avx2Isa>(size, source, destination, horizontal, vertical, r,
                                         makePositive, combine);
#endif
    return convolve<Format, BaselineIsa>(size, source, destination, horizontal, vertical, r,
                                         makePositive, combine);
}

// The seven-tap Gaussian with the sharpening step folded into its last pass.
template <typename Format>
bool unsharpMask(const Dimension& size, const typename Format::Pixel* source,
                 typename Format::Pixel* destination, CombineFn<typename Format::Pixel> combine)
{
    SeparatedKernel k;
    if (!getSeparatedKernel(SK_GAUSSIAN_SEVEN, k)) return false;
    return convolveOnThisProcessor<Format>(size, source, destination, k.horizontal, k.vertical,
                                           k.radius, k.makePositive, combine);
}

} // namespace

int fixedPointWeight(double weight)
{
    return static_cast<int>(weight * 1024.0 + 0.5);
}

bool separateConvolutionRGB565(const Dimension& size, const unsigned short* source,
                               unsigned short* destination, const double* horizontal,
                               const double* vertical, int radius, bool makePositive)
{
    return convolveOnThisProcessor<Rgb565Pixels>(size, source, destination, horizontal, vertical,
                                                 radius, makePositive);
}

bool separateConvolutionARGB8888(const Dimension& size, const unsigned int* source,
                                 unsigned int* destination, const double* horizontal,
                                 const double* vertical, int radius, bool makePositive)
{
    return convolveOnThisProcessor<Argb8888Pixels>(size, source, destination, horizontal, vertical,
                                                   radius, makePositive);
}

bool unsharpMaskRGB565(const Dimension& size, const unsigned short* source,
                       unsigned short* destination)
{
    return unsharpMask<Rgb565Pixels>(size, source, destination, unsharpMaskingSubRGB565);
}

bool unsharpMaskARGB8888(const Dimension& size, const unsigned int* source,
                         unsigned int* destination)
{
    return unsharpMask<Argb8888Pixels>(size, source, destination, unsharpMaskingSubARGB8888);
}

} // namespace LuFunctions
