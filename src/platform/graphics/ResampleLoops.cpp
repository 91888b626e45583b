/*
 * Holds the inner loops of a two-pass weighted resampler and the widening of 16-bit pixels to
 * 32-bit words. The vertical pass starts a row of sums with Set and accumulates further source
 * rows with Add, one 32-bit sum for each channel byte. Across then weights neighbouring pixels of
 * those sums and packs the finished words. The loops are built once plainly and once for AVX2, and
 * GetResampleLoops returns the table that suits the current vector path.
 */
#include "platform/graphics/ResampleLoops.h"

#include "platform/base/VectorPath.h"

#include <bit>
#include <cstring>

namespace Osp::Graphics {

namespace {

// The passes read a BGRA word as its four bytes in memory order.
static_assert(std::endian::native == std::endian::little);

// Half of one settled unit, added before the right shift so that it rounds to nearest instead of
// down. If the shift were 4, this would be 8: 23 would settle to 1 and 24 to 2.
constexpr std::uint32_t kRoundSettled = 1u << (kWeightBits - kSettledBits - 1);
// A finished sum has the fraction bits of the column weight plus those of the settled vertical
// sum. HorizontalTaps takes bits 24 to 31 of a lane as its result, which is right only while this
// total is 24.
constexpr int kOutShift = kWeightBits + kSettledBits;
constexpr std::uint32_t kRoundOut = 1u << (kOutShift - 1);

// Overwrites the sums, so the first source row needs no clearing pass before it. The count is in
// channel bytes, four for each BGRA pixel. Forced inlining lets the body be compiled with the
// instruction set of the wrapper that calls it.
[[gnu::always_inline]] inline void SetWeighted(std::uint32_t* __restrict sums,
                                               const std::uint8_t* __restrict bytes,
                                               std::size_t count, std::uint32_t weight)
{
    for (std::size_t i = 0; i < count; ++i) sums[i] = weight * bytes[i];
}

// Needs sums that SetWeighted has started. Bytes 100 and 200, each at half of the full weight 1 <<
// kWeightBits, add up to 150 << kWeightBits; rounding waits for the horizontal pass.
[[gnu::always_inline]] inline void AddWeighted(std::uint32_t* __restrict sums,
                                               const std::uint8_t* __restrict bytes,
                                               std::size_t count, std::uint32_t weight)
{
    for (std::size_t i = 0; i < count; ++i) sums[i] += weight * bytes[i];
}

// The four channels of one pixel as one vector; the finished channel is the top byte of each
// lane.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using LaneBytes = std::uint8_t __attribute__((vector_size(16)));

// Each vertical sum is settled to kSettledBits fraction bits as it is read.
template <int Taps>
[[gnu::always_inline]] inline void HorizontalTaps(const std::uint32_t* __restrict sums,
                                                  const FixedTaps& columns,
                                                  std::uint32_t* __restrict out)
{
    const int* first = columns.first.data();
    const std::uint32_t* w = columns.weights.data();
    const std::size_t width = columns.first.size();
    // Taps 0 stands for a count known only at run time; otherwise the template argument has to
    // equal columns.taps, as the weights are stepped by it.
    const int taps = Taps > 0 ? Taps : columns.taps;
    // Each output column owns the next run of weights: with 3 taps, column 2 uses weights 6 to 8.
    for (std::size_t x = 0; x < width; ++x, w += taps) {
        // A source pixel takes four sums, so first[x] 5 starts at sums[20]. All taps are read from
        // there on, so first[x] + taps must not pass the end of the source row.
        const std::uint32_t* c = sums + 4 * std::size_t(first[x]);
        // Starting at half an output unit makes taking the top byte round to nearest.
        Lanes sum = {kRoundOut, kRoundOut, kRoundOut, kRoundOut};
        for (int i = 0; i < taps; ++i) {
            Lanes v;
            // Copying avoids any demand that the sums be aligned to 16 bytes, which a start at an
            // arbitrary pixel could not promise through a vector pointer.
            std::memcpy(&v, c + 4 * i, sizeof v);
            // The sum is cut to kSettledBits fraction bits before the second multiplication to
            // leave room for the weight in a 32-bit lane. Nothing clamps the total, so the weights
            // have to keep it from wrapping.
            sum += w[i] * ((v + kRoundSettled) >> (kWeightBits - kSettledBits));
        }
        const LaneBytes bytes = LaneBytes(sum);
        // On a little-endian machine bytes 3, 7, 11 and 15 are the high bytes of the four lanes.
        // The pattern repeats only to fill the vector; the copy below takes its first four bytes,
        // one pixel.
        const LaneBytes top = __builtin_shufflevector(bytes, bytes, 3, 7, 11, 15, 3, 7, 11, 15, 3,
                                                      7, 11, 15, 3, 7, 11, 15);
        std::memcpy(out + x, &top, sizeof *out);
    }
}

// A tap count known to the compiler unrolls the inner loop.
[[gnu::always_inline]] inline void Horizontal(const std::uint32_t* __restrict sums,
                                              const FixedTaps& columns,
                                              std::uint32_t* __restrict out)
{
    switch (columns.taps) {
    case 1:
        return HorizontalTaps<1>(sums, columns, out);
    case 2:
        return HorizontalTaps<2>(sums, columns, out);
    case 3:
        return HorizontalTaps<3>(sums, columns, out);
    case 4:
        return HorizontalTaps<4>(sums, columns, out);
    case 5:
        return HorizontalTaps<5>(sums, columns, out);
    case 6:
        return HorizontalTaps<6>(sums, columns, out);
    case 7:
        return HorizontalTaps<7>(sums, columns, out);
    // Counts above 7 take the loop whose length is read at run time; the result is the same.
    default:
        return HorizontalTaps<0>(sums, columns, out);
    }
}

// Widens 5-6-5 pixels to opaque words and leaves the new low bits zero, so 0xFFFF becomes
// 0xFFF8FCF8, slightly short of full white.
[[gnu::always_inline]] inline void WidenShift(const std::uint16_t* __restrict pixels,
                                              std::uint32_t* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        out[i] = 0xFF000000u | (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3;
    }
}

// Widens 5-6-5 pixels by repeating each channel's top bits in its empty low bits, so black stays
// black and 0xFFFF becomes 0xFFFFFFFF.
[[gnu::always_inline]] inline void WidenReplicate(const std::uint16_t* __restrict pixels,
                                                  std::uint32_t* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t r = (p & 0xF800) << 8, g = (p & 0x07E0) << 5, b = (p & 0x001F) << 3;
        // The masks drop bits that would spill into the channel below: full red shifted by 5 is
        // 0x07C000, of which only 0x070000 belongs to red. Blue has no channel below it and needs
        // no mask.
        out[i] = 0xFF000000u | r | (r >> 5 & 0x070000) | g | (g >> 6 & 0x000300) | b | b >> 5;
    }
}

// The choice is made in code rather than by the loader (target_clones), whose resolvers run
// before a sanitizer's runtime is ready.
#define VERBELO_RESAMPLE_LOOPS(Name, ...)                                                          \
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
        __VA_ARGS__ static void Across(const std::uint32_t* m, const FixedTaps& c,                 \
                                       std::uint32_t* out)                                         \
        {                                                                                          \
            Horizontal(m, c, out);                                                                 \
        }                                                                                          \
        __VA_ARGS__ static void Shift(const std::uint16_t* p, std::uint32_t* out, std::size_t n)   \
        {                                                                                          \
            WidenShift(p, out, n);                                                                 \
        }                                                                                          \
        __VA_ARGS__ static void Replicate(const std::uint16_t* p, std::uint32_t* out,              \
                                          std::size_t n)                                           \
        {                                                                                          \
            WidenReplicate(p, out, n);                                                             \
        }                                                                                          \
        static constexpr ResampleLoops kLoops = {Set, Add, Across, Shift, Replicate};              \
    };

// The empty second argument builds the loops for the baseline target. Each table is filled by
// position, so the order in the macro has to follow the members of ResampleLoops.
VERBELO_RESAMPLE_LOOPS(PlainLoops)
VERBELO_RESAMPLE_LOOPS(Avx2Loops, [[gnu::target("avx2")]])

} // namespace

// The reference is to a static table and stays valid for the whole run.
const ResampleLoops& GetResampleLoops()
{
    // Relies on the order of the VectorPath values: Avx2 and whatever ranks above it get the AVX2
    // build, and lower paths get the plain one, since a processor without AVX2 cannot execute the
    // other. Both do the same integer arithmetic, so the pixels do not depend on the choice.
    return Base::CurrentVectorPath() >= Base::VectorPath::Avx2 ? Avx2Loops::kLoops
                                                               : PlainLoops::kLoops;
}

} // namespace Osp::Graphics
