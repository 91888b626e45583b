#include "platform/graphics/ResampleTaps.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace Osp::Graphics {

namespace {

// Output o covers [o × s, (o + 1) × s) in units where a source pixel is t long; each overlap
// is scaled to kWeightOne and rounded, and the largest weight takes up the rounding so that
// the sum is exact.
void AreaSpan(std::int64_t s, std::int64_t t, std::int64_t o, Span& span,
              std::vector<std::uint32_t>& weights)
{
    const std::int64_t begin = o * s, end = (o + 1) * s;
    span.first = static_cast<int>(begin / t);
    span.weightAt = static_cast<int>(weights.size());
    std::uint32_t sum = 0;
    std::size_t largest = weights.size();
    for (std::int64_t i = span.first; i * t < end; ++i) {
        const std::int64_t overlap = std::min((i + 1) * t, end) - std::max(i * t, begin);
        const auto w = static_cast<std::uint32_t>((overlap * kWeightOne + s / 2) / s);
        weights.push_back(w);
        sum += w;
        if (w > weights[largest]) largest = weights.size() - 1;
    }
    weights[largest] += kWeightOne - sum; // wraps correctly when sum > kWeightOne
    span.count = static_cast<int>(weights.size()) - span.weightAt;
}

// Output o's centre lies at source position ((2o + 1) × s − t) / 2t measured between pixel
// centres; the fraction past pixel k0 is the weight of k0 + 1.
void LinearSpan(std::int64_t s, std::int64_t t, std::int64_t o, Span& span,
                std::vector<std::uint32_t>& weights)
{
    const std::int64_t num = (2 * o + 1) * s - t, den = 2 * t;
    const std::int64_t k0 = num >= 0 ? num / den : -((-num + den - 1) / den);
    const auto w1 = static_cast<std::uint32_t>(((num - k0 * den) * kWeightOne + den / 2) / den);
    const std::int64_t lo = std::clamp<std::int64_t>(k0, 0, s - 1);
    const std::int64_t hi = std::clamp<std::int64_t>(k0 + 1, 0, s - 1);
    span.weightAt = static_cast<int>(weights.size());
    if (lo == hi || w1 == 0 || w1 == kWeightOne) {
        span.first = static_cast<int>(w1 == kWeightOne ? hi : lo);
        weights.push_back(kWeightOne);
    } else {
        span.first = static_cast<int>(lo);
        weights.push_back(kWeightOne - w1);
        weights.push_back(w1);
    }
    span.count = static_cast<int>(weights.size()) - span.weightAt;
}

} // namespace

bool MakeAxisTaps(const AxisMapping& axis, AxisTaps& out)
{
    assert(axis.sourceLength > 0 && axis.outputLength > 0 && axis.windowFirst >= 0 &&
           axis.windowLength >= 0 && axis.windowFirst + axis.windowLength <= axis.outputLength);
    const std::int64_t s = axis.sourceLength, t = axis.outputLength;
    const auto span = axis.Shrinks() ? AreaSpan : LinearSpan;
    // An area span holds at most ceil(s / t) + 1 pixels; a linear one at most two.
    const std::size_t perSpan = axis.Shrinks() ? std::size_t((s + t - 1) / t + 1) : 2;
    try {
        out.spans.resize(std::size_t(axis.windowLength));
        out.weights.clear();
        out.weights.reserve(std::size_t(axis.windowLength) * perSpan);
        for (int i = 0; i < axis.windowLength; ++i) {
            Span& sp = out.spans[std::size_t(i)];
            span(s, t, axis.windowFirst + i, sp, out.weights);
            sp.first += axis.sourceFirst;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MakeFixedTaps(const AxisMapping& axis, FixedTaps& out)
{
    AxisTaps taps;
    if (!MakeAxisTaps(axis, taps)) return false;
    out.taps = 0;
    out.origin = taps.spans.empty() ? axis.sourceFirst : taps.spans.front().first;
    int end = out.origin;
    for (const Span& s : taps.spans) {
        out.taps = std::max(out.taps, s.count);
        end = std::max(end, s.first + s.count);
    }
    out.extent = end - out.origin;
    const std::size_t n = taps.spans.size(), width = std::size_t(out.taps);
    try {
        out.first.assign(n, 0);
        out.weights.assign(n * width, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t x = 0; x < n; ++x) {
        const Span& s = taps.spans[x];
        out.first[x] = s.first - out.origin;
        std::copy_n(taps.weights.begin() + s.weightAt, s.count, out.weights.begin() + x * width);
    }
    return true;
}

} // namespace Osp::Graphics
