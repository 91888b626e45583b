#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <new>

namespace Osp::Graphics {

namespace {

constexpr int WEIGHT_BITS = 14;
constexpr int WEIGHT_ONE = 1 << WEIGHT_BITS;
// The horizontal pass keeps 8 fraction bits of its 14 (at most 255 << 8, a 16-bit value);
// the vertical pass then sums at most 2^16 × 2^14 < 2^31 and drops the 22 fraction bits.
constexpr int KEPT_BITS = 8;
constexpr int DROPPED_BITS = WEIGHT_BITS - KEPT_BITS;

template <typename T> std::unique_ptr<T[]> allocate(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The taps of one axis: output index i reads `count[i]` consecutive source pixels from
// `first[i]`, with weights at i × maxTaps.
struct AxisTaps
{
    int maxTaps = 0;
    std::unique_ptr<int[]> first;
    std::unique_ptr<int[]> count;
    std::unique_ptr<int[]> weights;
    int lowest = 0;  // smallest source index read
    int highest = 0; // largest source index read
};

// Scales the raw weights of one output pixel to integers that sum to exactly WEIGHT_ONE; the
// rounding remainder goes to the largest weight.
void normalize(const double* raw, int n, int* out)
{
    double total = 0;
    for (int j = 0; j < n; ++j) total += raw[j];
    int sum = 0, largest = 0;
    for (int j = 0; j < n; ++j) {
        out[j] = int(std::lround(raw[j] / total * WEIGHT_ONE));
        sum += out[j];
        if (out[j] > out[largest]) largest = j;
    }
    out[largest] += WEIGHT_ONE - sum;
}

bool buildTaps(double s0, double s1, int outLength, int firstOut, int endOut, AxisTaps& t)
{
    const double step = (s1 - s0) / outLength;
    const bool shrinks = step > 1.0;
    // Only the area's own pixels are read.
    const int areaFirst = int(std::floor(s0));
    const int areaLast = std::max(areaFirst, int(std::ceil(s1)) - 1);
    t.maxTaps = shrinks ? int(std::ceil(step)) + 1 : 2;
    const int n = endOut - firstOut;
    t.first = allocate<int>(std::size_t(n));
    t.count = allocate<int>(std::size_t(n));
    t.weights = allocate<int>(std::size_t(n) * std::size_t(t.maxTaps));
    auto raw = allocate<double>(std::size_t(t.maxTaps));
    if (!t.first || !t.count || !t.weights || !raw) return false;
    t.lowest = areaLast;
    t.highest = areaFirst;
    for (int i = 0; i < n; ++i) {
        const int o = firstOut + i;
        int first = 0, count = 0;
        if (shrinks) {
            const double a = s0 + o * step, b = a + step;
            first = std::max(areaFirst, int(std::floor(a)));
            const int last = std::min(areaLast, int(std::ceil(b)) - 1);
            for (int k = first; k <= last; ++k)
                raw[count++] = std::max(0.0, std::min(b, k + 1.0) - std::max(a, double(k)));
        } else {
            const double u = s0 + (o + 0.5) * step - 0.5;
            const int k0 = int(std::floor(u));
            const double f = u - k0;
            const int lo = std::clamp(k0, areaFirst, areaLast);
            const int hi = std::clamp(k0 + 1, areaFirst, areaLast);
            first = lo;
            if (lo == hi || f == 0.0) {
                raw[count++] = 1.0;
            } else {
                raw[count++] = 1.0 - f;
                raw[count++] = f;
            }
        }
        assert(count >= 1 && count <= t.maxTaps);
        normalize(raw.get(), count, &t.weights[std::size_t(i) * t.maxTaps]);
        t.first[i] = first;
        t.count[i] = count;
        t.lowest = std::min(t.lowest, first);
        t.highest = std::max(t.highest, first + count - 1);
    }
    return true;
}

std::uint32_t widen(std::uint16_t p, Widening how)
{
    std::uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    if (how == Widening::Shift) {
        r <<= 3, g <<= 2, b <<= 3;
    } else {
        r = r << 3 | r >> 2, g = g << 2 | g >> 4, b = b << 3 | b >> 2;
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Source row y, columns [from, to], as ARGB8888 words in `out` (indexed from `from`).
void fetchRow(const ResampleSource& s, int y, int from, int to, std::uint32_t* out)
{
    const std::uint8_t* row = s.pixels + std::ptrdiff_t(y) * s.pitch;
    if (s.bitsPerPixel == 32) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(row);
        std::copy(p + from, p + to + 1, out);
    } else {
        const auto* p = reinterpret_cast<const std::uint16_t*>(row);
        for (int x = from; x <= to; ++x) out[x - from] = widen(p[x], s.widening);
    }
}

// One source row resampled horizontally: four channels (b, g, r, a) per output pixel, each
// with KEPT_BITS fraction bits.
void horizontal(const std::uint32_t* src, int srcFrom, const AxisTaps& h, int n, std::uint16_t* out)
{
    for (int i = 0; i < n; ++i) {
        const int* w = &h.weights[std::size_t(i) * h.maxTaps];
        const std::uint32_t* p = src + (h.first[i] - srcFrom);
        std::uint32_t acc[4] = {0, 0, 0, 0};
        for (int j = 0; j < h.count[i]; ++j)
            for (int c = 0; c < 4; ++c) acc[c] += std::uint32_t(w[j]) * ((p[j] >> (8 * c)) & 0xFF);
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = std::uint16_t((acc[c] + (1u << (DROPPED_BITS - 1))) >> DROPPED_BITS);
    }
}

} // namespace

Base::result Resample(const ResampleSource& source, const ResampleMapping& m, ResampleSink& sink)
{
    assert(source.bitsPerPixel == 16 || source.bitsPerPixel == 32);
    assert(m.x0 >= 0 && m.y0 >= 0 && m.x1 <= source.width && m.y1 <= source.height);
    assert(m.x0 < m.x1 && m.y0 < m.y1 && m.outWidth > 0 && m.outHeight > 0);
    const int outW = m.endX - m.firstX;
    const int outH = m.endY - m.firstY;
    if (outW <= 0 || outH <= 0) return Base::E_SUCCESS;

    AxisTaps h, v;
    if (!buildTaps(m.x0, m.x1, m.outWidth, m.firstX, m.endX, h) ||
        !buildTaps(m.y0, m.y1, m.outHeight, m.firstY, m.endY, v))
        return Base::E_OUT_OF_MEMORY;

    // Horizontally resampled rows are kept in a ring of maxTaps slots: the rows that one
    // output row reads are consecutive and at most maxTaps, so row r's slot r % maxTaps is
    // never needed by two of them at once.
    const int slots = v.maxTaps;
    const std::size_t slotSize = std::size_t(outW) * 4;
    auto ring = allocate<std::uint16_t>(slotSize * std::size_t(slots));
    auto slotRow = allocate<int>(std::size_t(slots));
    auto srcRow = allocate<std::uint32_t>(std::size_t(h.highest - h.lowest + 1));
    auto outRow = allocate<std::uint32_t>(std::size_t(outW));
    if (!ring || !slotRow || !srcRow || !outRow) return Base::E_OUT_OF_MEMORY;
    std::fill(slotRow.get(), slotRow.get() + slots, -1);

    for (int i = 0; i < outH; ++i) {
        const int* w = &v.weights[std::size_t(i) * v.maxTaps];
        for (int j = 0; j < v.count[i]; ++j) {
            const int r = v.first[i] + j;
            const int slot = r % slots;
            if (slotRow[slot] == r) continue;
            fetchRow(source, r, h.lowest, h.highest, srcRow.get());
            horizontal(srcRow.get(), h.lowest, h, outW, &ring[slot * slotSize]);
            slotRow[slot] = r;
        }
        for (int x = 0; x < outW; ++x) {
            std::uint32_t word = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t acc = 0;
                for (int j = 0; j < v.count[i]; ++j) {
                    const int slot = (v.first[i] + j) % slots;
                    acc += std::uint32_t(w[j]) * ring[slot * slotSize + 4 * x + c];
                }
                constexpr int shift = WEIGHT_BITS + KEPT_BITS;
                word |= ((acc + (1u << (shift - 1))) >> shift) << (8 * c);
            }
            outRow[x] = word;
        }
        sink.PutRow(m.firstY + i, outRow.get());
    }
    return Base::E_SUCCESS;
}

} // namespace Osp::Graphics
