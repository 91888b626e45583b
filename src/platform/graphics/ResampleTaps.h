// Layer-internal: the weights of one axis of the resampler. An axis that shrinks (a source
// longer than its output) takes the area average of the source pixels under each output pixel,
// partial pixels weighted by their overlap; an axis that keeps or enlarges its length
// interpolates linearly between the two nearest pixel centres, clamped at the ends, so that an
// unchanged length reproduces the source exactly.
//
// Weights are unsigned fixed point with kWeightBits fraction bits; the weights of one output
// pixel add up to exactly kWeightOne, so a uniform area keeps its exact value. Positions are
// whole numbers throughout (the overlap of a source pixel, kOutput long, with an output pixel,
// kSource long), so the weights are the same on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace Osp::Graphics {

inline constexpr int kWeightBits = 16;
inline constexpr std::uint32_t kWeightOne = 1u << kWeightBits;

// The source length `sourceLength` from source pixel `sourceFirst` on, mapped onto
// `outputLength` output pixels; the taps of outputs [windowFirst, windowFirst + windowLength).
struct AxisMapping
{
    int sourceFirst = 0;
    int sourceLength = 0;
    int outputLength = 0;
    int windowFirst = 0;
    int windowLength = 0;

    bool Shrinks() const { return sourceLength > outputLength; }
};

// One output pixel's share of the source: `count` source pixels from `first` (a source
// index), their weights at `weightAt`.
struct Span
{
    int first = 0;
    int count = 0;
    int weightAt = 0;
};

struct AxisTaps
{
    std::vector<Span> spans; // one per output pixel of the window
    std::vector<std::uint32_t> weights;
};

// The taps with one count for all, `taps` weights per output pixel (zero beyond its span), so
// that an inner loop has a fixed length; `first` is relative to `origin`, the first source
// pixel that any of them reads.
struct FixedTaps
{
    int taps = 0;
    int origin = 0;
    int extent = 0; // source pixels from origin that some span reads
    std::vector<int> first;
    std::vector<std::uint32_t> weights;
};

// False when the vectors cannot be allocated.
bool MakeAxisTaps(const AxisMapping& axis, AxisTaps& out);
bool MakeFixedTaps(const AxisMapping& axis, FixedTaps& out);

} // namespace Osp::Graphics
