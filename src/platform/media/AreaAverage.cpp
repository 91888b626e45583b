#include "platform/media/PixelOps.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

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

struct Span
{
    int first = 0;
    int count = 0;
    int weightAt = 0; // index of the first weight
};

struct Spans
{
    std::vector<Span> spans;
    std::vector<std::uint32_t> weights;
};

// One target pixel's share of the source along one axis. Measured in units where a source
// pixel is `targetLength` long and a target pixel `sourceLength` long, every overlap is a
// whole number; it is then scaled to kOne, rounded, and the largest weight takes up the
// rounding so that the sum is exact.
bool MakeSpans(int sourceLength, int targetLength, Spans& out)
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

} // namespace

// Vertical pass first, over whole contiguous source rows (the loop the compiler vectorises),
// then the horizontal pass over the one accumulated row. Bounds: a vertical sum is at most
// 255 × kOne (24 bits); kept with kMidBits it is at most 65280, and a horizontal sum at most
// 65280 × kOne < 2^32, so 32-bit sums never overflow.
bool AreaAverage(const PixelView& source, PixelBuffer& target, const Graphics::Dimension& size)
{
    assert(size.width <= source.width && size.height <= source.height);
    Spans xs, ys;
    if (!MakeSpans(source.width, size.width, xs) || !MakeSpans(source.height, size.height, ys))
        return false;
    if (!target.Allocate(size.width, size.height)) return false;
    const std::size_t rowBytes = 4 * std::size_t(source.width);
    std::vector<std::uint32_t> column;
    try {
        column.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    constexpr std::uint32_t kRoundMid = 1u << (kWeightBits - kMidBits - 1);
    constexpr int kOutShift = kWeightBits + kMidBits;
    constexpr std::uint32_t kRoundOut = 1u << (kOutShift - 1);
    for (int y = 0; y < size.height; ++y) {
        const Span& span = ys.spans[static_cast<std::size_t>(y)];
        std::fill(column.begin(), column.end(), 0u);
        for (int j = 0; j < span.count; ++j) {
            const std::uint32_t w = ys.weights[static_cast<std::size_t>(span.weightAt + j)];
            const auto* row = reinterpret_cast<const std::uint8_t*>(
                source.pixels + std::size_t(span.first + j) * std::size_t(source.width));
            for (std::size_t i = 0; i < rowBytes; ++i) column[i] += w * row[i];
        }
        for (std::uint32_t& c : column) c = (c + kRoundMid) >> (kWeightBits - kMidBits);

        std::uint32_t* out = target.Data() + std::size_t(y) * std::size_t(size.width);
        for (std::size_t x = 0; x < xs.spans.size(); ++x) {
            const Span& s = xs.spans[x];
            const std::uint32_t* w = xs.weights.data() + s.weightAt;
            const std::uint32_t* c = column.data() + 4 * std::size_t(s.first);
            std::uint32_t b = kRoundOut, g = kRoundOut, r = kRoundOut, a = kRoundOut;
            for (int i = 0; i < s.count; ++i, c += 4) {
                b += w[i] * c[0];
                g += w[i] * c[1];
                r += w[i] * c[2];
                a += w[i] * c[3];
            }
            out[x] = (b >> kOutShift) | ((g >> kOutShift) << 8) | ((r >> kOutShift) << 16) |
                     ((a >> kOutShift) << 24);
        }
    }
    return true;
}

} // namespace Osp::Media
