/*
 * Supplies the kernel weights and the per-pixel sharpening arithmetic that the convolution passes
 * draw on. A selector indexes one table of kernels, whose entries point at constant arrays or at
 * Gaussian weights computed on first use. The weights stay doubles here, and the passes turn them
 * into integers. The sharpening routines overwrite a picture that must already hold the blur, so
 * the blur has to come first.
 */
#include "imaging/Convolution.h"

#include "platform/base/Math.h"

#include <array>
#include <cstdint>

using Osp::Graphics::Dimension;

namespace LuFunctions {

namespace {

constexpr double kGaussianSigma = 3.0;

constexpr double kAverageThree[] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
// A smoothing triple for the rows, then a difference triple for the columns.
constexpr double kSobelThree[] = {0.25, 0.5, 0.25, 1.0, 0.0, -1.0};
constexpr double kAverageFive[] = {0.2, 0.2, 0.2, 0.2, 0.2};
constexpr double kAverageSeven[] = {1.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7};

// Normalised samples of the Gaussian at distances 0 .. 3, built once on first use.
struct GaussianWeights
{
    double three[3];
    double five[5];
    double seven[7];
};

const GaussianWeights& gaussianWeights()
{
    static const GaussianWeights weights = [] {
        double s[4]; // distances 3, 2, 1, 0
        for (int i = 0; i < 4; ++i) s[i] = getGaussianCurveVal2D(0, i - 3, kGaussianSigma);
        // Each sum adds an outer pair to the shorter one, so every kernel is divided by its own
        // total. For three taps, 2 × 0.946 + 1 = 2.892 gives about 0.327, 0.346, 0.327.
        const double sum3 = 2 * s[2] + s[3];
        const double sum5 = 2 * s[1] + sum3;
        const double sum7 = 2 * s[0] + sum5;
        return GaussianWeights{
            {s[2] / sum3, s[3] / sum3, s[2] / sum3},
            {s[1] / sum5, s[2] / sum5, s[3] / sum5, s[2] / sum5, s[1] / sum5},
            {s[0] / sum7, s[1] / sum7, s[2] / sum7, s[3] / sum7, s[2] / sum7, s[1] / sum7,
             s[0] / sum7},
        };
    }();
    return weights;
}

// Indexed by LuSeparatedKernels.
const std::array<SeparatedKernel, 7>& kernelTable()
{
    // Rows must stay in the order of the enumeration. They hold bare pointers, which stay valid in
    // copies because the arrays and the Gaussian weights are static.
    static const std::array<SeparatedKernel, 7> table = [] {
        const GaussianWeights& g = gaussianWeights();
        return std::array<SeparatedKernel, 7>{{
            {kAverageThree, kAverageThree, 1, false},
            {g.three, g.three, 1, false},
            {kSobelThree, kSobelThree + 3, 1, true},
            {kAverageFive, kAverageFive, 2, false},
            {g.five, g.five, 2, false},
            {kAverageSeven, kAverageSeven, 3, false},
            {g.seven, g.seven, 3, false},
        }};
    }();
    return table;
}

template <int Max> inline std::uint32_t sharpen(std::uint32_t o, std::uint32_t b)
{
    // Signed arithmetic lets the difference go below zero instead of wrapping. With Max 31, o = 10
    // and b = 20 give -10, stored as 0, while o = 30 and b = 20 give 50, stored as 31.
    const int v = 3 * int(o) - 2 * int(b);
    return std::uint32_t(v < 0 ? 0 : v > Max ? Max : v);
}

} // namespace

double getGaussianCurveVal2D(int x, int y, double sigma)
{
    return Osp::Base::Utility::Math::Exp(-double(x * x + y * y) / (2 * sigma * sigma));
}

bool getSeparatedKernel(LuSeparatedKernels kernel, SeparatedKernel& out)
{
    const auto& table = kernelTable();
    const int index = static_cast<int>(kernel);
    // An unknown selector leaves `out` unassigned.
    if (index < 0 || index >= int(table.size())) return false;
    out = table[std::size_t(index)];
    return true;
}

void unsharpMaskingSubRGB565(const Dimension& size, const unsigned short* source,
                             unsigned short* blurred)
{
    const std::size_t n = std::size_t(size.width) * std::size_t(size.height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t o = source[i];
        const std::uint32_t b = blurred[i];
        // Clamping each channel to its own field width keeps a large result from spilling into the
        // neighbouring bits.
        blurred[i] = static_cast<unsigned short>(sharpen<31>(o >> 11, b >> 11) << 11 |
                                                 sharpen<63>((o >> 5) & 63, (b >> 5) & 63) << 5 |
                                                 sharpen<31>(o & 31, b & 31));
    }
}

void unsharpMaskingSubARGB8888(const Dimension& size, const unsigned int* source,
                               unsigned int* blurred)
{
    const std::size_t n = std::size_t(size.width) * std::size_t(size.height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t o = source[i];
        const std::uint32_t b = blurred[i];
        blurred[i] = (b & 0xFF000000u) | sharpen<255>((o >> 16) & 255, (b >> 16) & 255) << 16 |
                     sharpen<255>((o >> 8) & 255, (b >> 8) & 255) << 8 |
                     sharpen<255>(o & 255, b & 255);
    }
}

} // namespace LuFunctions
