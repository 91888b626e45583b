#include "platform/media/AreaAverager.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>

namespace Osp::Media {

namespace {

// The passes read a BGRA word as its four bytes in memory order.
static_assert(std::endian::native == std::endian::little);

// Weights are fixed point with 16 fraction bits; the weights of one target pixel add up to
// exactly kOne, so a uniform area keeps its exact value.
constexpr int kWeightBits = 16;
constexpr std::uint32_t kOne = 1u << kWeightBits;
// Between the passes a channel is kept with 8 fraction bits.
constexpr int kMidBits = 8;
constexpr std::uint32_t kRoundMid = 1u << (kWeightBits - kMidBits - 1);
constexpr int kOutShift = kWeightBits + kMidBits;
constexpr std::uint32_t kRoundOut = 1u << (kOutShift - 1);

using Span = AreaAverager::Span;
using Axis = AreaAverager::Axis;
using Columns = AreaAverager::Columns;

template <class T> bool Resize(std::vector<T>& v, std::size_t size)
{
    try {
        v.assign(size, T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Measured in units where a source pixel is `targetLength` long and a target pixel
// `sourceLength` long, every overlap is a whole number; it is then scaled to kOne, rounded,
// and the largest weight takes up the rounding so that the sum is exact.
bool MakeAxis(int sourceLength, int targetLength, Axis& out)
{
    const std::int64_t s = sourceLength, t = targetLength;
    try {
        out.spans.resize(static_cast<std::size_t>(targetLength));
        out.weights.clear();
        out.weights.reserve(static_cast<std::size_t>(sourceLength + targetLength));
        for (std::int64_t k = 0; k < t; ++k) {
            const std::int64_t begin = k * s, end = (k + 1) * s;
            Span& span = out.spans[static_cast<std::size_t>(k)];
            span.first = static_cast<int>(begin / t);
            span.weightAt = static_cast<int>(out.weights.size());
            std::uint32_t sum = 0;
            std::size_t largest = out.weights.size();
            for (std::int64_t i = span.first; i * t < end; ++i) {
                std::int64_t overlap = std::min((i + 1) * t, end) - std::max(i * t, begin);
                auto w = static_cast<std::uint32_t>((overlap * kOne + s / 2) / s);
                out.weights.push_back(w);
                sum += w;
                if (w > out.weights[largest]) largest = out.weights.size() - 1;
            }
            out.weights[largest] += kOne - sum; // wraps correctly when sum > kOne
            span.count = static_cast<int>(out.weights.size()) - span.weightAt;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MakeColumns(int sourceLength, int targetLength, Columns& out)
{
    Axis axis;
    if (!MakeAxis(sourceLength, targetLength, axis)) return false;
    out.taps = 0;
    for (const Span& s : axis.spans) out.taps = std::max(out.taps, s.count);
    const std::size_t taps = std::size_t(out.taps);
    if (!Resize(out.first, axis.spans.size()) || !Resize(out.weights, axis.spans.size() * taps))
        return false;
    for (std::size_t x = 0; x < axis.spans.size(); ++x) {
        const Span& s = axis.spans[x];
        out.first[x] = s.first;
        std::copy_n(axis.weights.begin() + s.weightAt, s.count, out.weights.begin() + x * taps);
    }
    return true;
}

// The loops below carry the work. Bounds: a vertical sum is at most 255 × kOne (24 bits);
// settled to kMidBits it is at most 65280, and a horizontal sum at most 65280 × kOne < 2^32,
// so 32-bit sums never overflow.

// The first source row of a target row sets its sums, so they never need clearing.
[[gnu::always_inline]] inline void SetWeighted(std::uint32_t* __restrict sums,
                                               const std::uint8_t* __restrict bytes,
                                               std::size_t count, std::uint32_t weight)
{
    for (std::size_t i = 0; i < count; ++i) sums[i] = weight * bytes[i];
}

[[gnu::always_inline]] inline void AddWeighted(std::uint32_t* __restrict sums,
                                               const std::uint8_t* __restrict bytes,
                                               std::size_t count, std::uint32_t weight)
{
    for (std::size_t i = 0; i < count; ++i) sums[i] += weight * bytes[i];
}

[[gnu::always_inline]] inline void Settle(const std::uint32_t* __restrict sums,
                                          std::uint32_t* __restrict settled, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        settled[i] = (sums[i] + kRoundMid) >> (kWeightBits - kMidBits);
}

// The four channels of one pixel as one vector; the finished channel is the top byte of each
// lane.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using LaneBytes = std::uint8_t __attribute__((vector_size(16)));

template <int Taps>
[[gnu::always_inline]] inline void HorizontalTaps(const std::uint32_t* __restrict settled,
                                                  const Columns& columns,
                                                  std::uint32_t* __restrict out)
{
    const int* first = columns.first.data();
    const std::uint32_t* w = columns.weights.data();
    const std::size_t width = columns.first.size();
    const int taps = Taps > 0 ? Taps : columns.taps;
    for (std::size_t x = 0; x < width; ++x, w += taps) {
        const std::uint32_t* c = settled + 4 * std::size_t(first[x]);
        Lanes sum = {kRoundOut, kRoundOut, kRoundOut, kRoundOut};
        for (int i = 0; i < taps; ++i) {
            Lanes v;
            std::memcpy(&v, c + 4 * i, sizeof v);
            sum += w[i] * v;
        }
        const LaneBytes top = __builtin_shuffle(
            LaneBytes(sum), LaneBytes{3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15});
        std::memcpy(out + x, &top, sizeof *out);
    }
}

// A tap count known to the compiler unrolls the inner loop.
[[gnu::always_inline]] inline void Horizontal(const std::uint32_t* __restrict settled,
                                              const Columns& columns, std::uint32_t* __restrict out)
{
    switch (columns.taps) {
    case 1:
        return HorizontalTaps<1>(settled, columns, out);
    case 2:
        return HorizontalTaps<2>(settled, columns, out);
    case 3:
        return HorizontalTaps<3>(settled, columns, out);
    case 4:
        return HorizontalTaps<4>(settled, columns, out);
    case 5:
        return HorizontalTaps<5>(settled, columns, out);
    case 6:
        return HorizontalTaps<6>(settled, columns, out);
    default:
        return HorizontalTaps<0>(settled, columns, out);
    }
}

struct RowLoops
{
    void (*set)(std::uint32_t*, const std::uint8_t*, std::size_t, std::uint32_t);
    void (*add)(std::uint32_t*, const std::uint8_t*, std::size_t, std::uint32_t);
    void (*settle)(const std::uint32_t*, std::uint32_t*, std::size_t);
    void (*horizontal)(const std::uint32_t*, const Columns&, std::uint32_t*);
};

// The loops compiled for one instruction set. The AVX2 build is several times faster than
// plain x86-64 (which lacks a 32-bit multiply and a byte shuffle); integer arithmetic gives
// the same bits in both. The choice is made in code rather than by the loader (target_clones),
// whose resolvers run before a sanitizer's runtime is ready.
#define VERBELO_ROW_LOOPS(Name, ...)                                                               \
    struct Name                                                                                    \
    {                                                                                              \
        __VA_ARGS__ static void Set(std::uint32_t* s, const std::uint8_t* b, std::size_t n,        \
                                    std::uint32_t w)                                               \
        {                                                                                          \
            SetWeighted(s, b, n, w);                                                               \
        }                                                                                          \
        __VA_ARGS__ static void Add(std::uint32_t* s, const std::uint8_t* b, std::size_t n,        \
                                    std::uint32_t w)                                               \
        {                                                                                          \
            AddWeighted(s, b, n, w);                                                               \
        }                                                                                          \
        __VA_ARGS__ static void Settle(const std::uint32_t* s, std::uint32_t* m, std::size_t n)    \
        {                                                                                          \
            ::Osp::Media::Settle(s, m, n);                                                         \
        }                                                                                          \
        __VA_ARGS__ static void Horizontal(const std::uint32_t* m, const Columns& c,               \
                                           std::uint32_t* out)                                     \
        {                                                                                          \
            ::Osp::Media::Horizontal(m, c, out);                                                   \
        }                                                                                          \
        static constexpr RowLoops kLoops = {Set, Add, Settle, Horizontal};                         \
    };

VERBELO_ROW_LOOPS(PlainLoops)
VERBELO_ROW_LOOPS(Avx2Loops, [[gnu::target("avx2")]])

const RowLoops& Loops()
{
    static const RowLoops& loops = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"))
                                       ? Avx2Loops::kLoops
                                       : PlainLoops::kLoops;
    return loops;
}

} // namespace

bool AreaAverager::Construct(const Graphics::Dimension& source, const Graphics::Dimension& target,
                             RowSink& output)
{
    assert(target.width > 0 && target.height > 0);
    assert(target.width <= source.width && target.height <= source.height);
    mSource = source;
    mTarget = target;
    mOutput = &output;
    mNextRow = mBandFirst = 0;
    const std::size_t channels = 4 * std::size_t(source.width);
    return MakeColumns(source.width, target.width, mColumns) &&
           MakeAxis(source.height, target.height, mRows) && Resize(mSums[0], channels) &&
           Resize(mSums[1], channels) &&
           Resize(mSettled, channels + 4 * std::size_t(mColumns.taps)) &&
           Resize(mBand, std::size_t(kBandRows) * std::size_t(target.width));
}

void AreaAverager::PutRows(int first, const PixelView& band)
{
    assert(band.width == mSource.width && first + band.height <= mSource.height);
    for (int r = 0; r < band.height; ++r)
        AddRow(first + r, band.pixels + std::size_t(r) * std::size_t(band.width));
}

// A source row adds to every target row whose span holds it (two at most, since a target
// pixel is at least as long as a source pixel); a target row is done with its last one.
void AreaAverager::AddRow(int sourceRow, const std::uint32_t* pixels)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    const std::size_t channels = 4 * std::size_t(mSource.width);
    for (int t = mNextRow; t < mTarget.height; ++t) {
        const Span& s = mRows.spans[std::size_t(t)];
        if (s.first > sourceRow) break;
        assert(t - mNextRow < 2);
        const std::uint32_t w = mRows.weights[std::size_t(s.weightAt + sourceRow - s.first)];
        (sourceRow == s.first ? Loops().set : Loops().add)(mSums[t & 1].data(), bytes, channels, w);
    }
    while (mNextRow < mTarget.height) {
        const Span& s = mRows.spans[std::size_t(mNextRow)];
        if (s.first + s.count - 1 != sourceRow) break;
        FinishRow(mNextRow++);
    }
}

void AreaAverager::FinishRow(int targetRow)
{
    const std::vector<std::uint32_t>& sums = mSums[targetRow & 1];
    Loops().settle(sums.data(), mSettled.data(), sums.size());
    const int inBand = targetRow - mBandFirst;
    Loops().horizontal(mSettled.data(), mColumns,
                       mBand.data() + std::size_t(inBand) * mTarget.width);
    if (inBand + 1 < kBandRows && targetRow + 1 < mTarget.height) return;
    mOutput->PutRows(mBandFirst, {mBand.data(), mTarget.width, inBand + 1});
    mBandFirst = targetRow + 1;
}

} // namespace Osp::Media
