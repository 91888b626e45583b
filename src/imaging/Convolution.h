// Separable convolution filters: blur, edge detection and unsharp-mask sharpening.
//
// Every filter is a horizontal pass with one 1-D kernel followed by a vertical pass with a
// second one, in fixed point: a weight w becomes the integer trunc(w × 1024 + 0.5), each output
// channel is the sum of weight × neighbour shifted right by 10 (rounding toward minus
// infinity), then clamped to the channel's range. The integer weights do not always sum to
// 1024, and the results follow them exactly: the three- and seven-tap averages (sums 1023 and
// 1022) lose one level per pass on a flat area, so a flat 255 becomes 253 and a flat 1 becomes 0.
//
// Borders are mirrored about the end pixels without repeating them (column -1 reads column 1).
// A picture narrower or lower than the radius + 1 is mirrored again at the far end as often as
// needed (a single column reflects onto itself), so any size of at least 1 × 1 is filtered and
// no read leaves the picture.
//
// Rows follow each other without gaps. The routines are reentrant; the Gaussian weights are
// built once, thread-safely, on first use.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace LuFunctions {

enum LuSeparatedKernels
{
    SK_AVERAGE_THREE = 0,
    SK_GAUSSIAN_THREE = 1,
    SK_SOBEL_THREE = 2, // smooths rows (1, 2, 1) / 4, then |pixel above - pixel below|
    SK_AVERAGE_FIVE = 3,
    SK_GAUSSIAN_FIVE = 4,
    SK_AVERAGE_SEVEN = 5,
    SK_GAUSSIAN_SEVEN = 6,
};

// The weights of one selector: 2 × radius + 1 doubles per pass, weight t applying to the
// neighbour at offset t - radius. With `makePositive` a negative vertical sum s gives
// -(s >> 10) (so -1 gives 1) instead of 0.
struct SeparatedKernel
{
    const double* horizontal;
    const double* vertical;
    int radius;
    bool makePositive;
};

// False for a selector outside the enumeration.
bool getSeparatedKernel(LuSeparatedKernels kernel, SeparatedKernel& out);

// exp(-(x² + y²) / (2σ²)), the samples the Gaussian kernels are made of (σ = 3).
double getGaussianCurveVal2D(int x, int y, double sigma);

// The fixed-point form of a weight: trunc(w × 1024 + 0.5), so -1.0 becomes -1023.
int fixedPointWeight(double weight);

// Filters a bitmap with one of the kernels into a destination of the same size, which may be
// the source itself. ARGB8888 results have alpha 255. False without touching the destination
// when the sizes differ, a lock fails, the selector is unknown or the working buffers cannot
// be had (the last result then E_OUT_OF_MEMORY).
bool convolveSeparated(const Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination,
                       LuSeparatedKernels kernel);

// The raw passes, on R5 G6 B5 values for RGB565 (no widening, clamps 31, 63, 31) and on the
// colour bytes for ARGB8888 (clamps 255, alpha 255). Source and destination may be the same
// array. Negative horizontal sums become 0; negative vertical ones follow `makePositive`.
// The radius is at least 0, and the fixed-point weights of a pass have absolute values that
// sum to at most 2^22, so that no sum of weight × channel can overflow 32 bits.
// False, with nothing written, when the working buffers cannot be had.
bool separateConvolutionRGB565(const Osp::Graphics::Dimension& size, const unsigned short* source,
                               unsigned short* destination, const double* horizontal,
                               const double* vertical, int radius, bool makePositive);
bool separateConvolutionARGB8888(const Osp::Graphics::Dimension& size, const unsigned int* source,
                                 unsigned int* destination, const double* horizontal,
                                 const double* vertical, int radius, bool makePositive);

// A sharpened copy of the source (same size and format): every channel pushed away from its
// seven-tap Gaussian blur by twice the difference, 3 × source - 2 × blurred, clamped. The source
// is not changed. Null on failure, with the last result set.
Osp::Graphics::Bitmap* unsharpMasking(const Osp::Graphics::Bitmap& source);
// The same sharpening done on the picture itself, without a second picture: false with the
// picture unchanged and the last result set when its working rows cannot be had.
bool unsharpMaskingInPlace(Osp::Graphics::Bitmap& picture);

// Both steps of the sharpening in one pass on raw pixels, the second folded into the blur's
// last: the bits of the blur followed by unsharpMaskingSub*. Source and destination may be the
// same array. False, with nothing written, when the working buffers cannot be had.
bool unsharpMaskRGB565(const Osp::Graphics::Dimension& size, const unsigned short* source,
                       unsigned short* destination);
bool unsharpMaskARGB8888(const Osp::Graphics::Dimension& size, const unsigned int* source,
                         unsigned int* destination);

// The sharpening step on raw pixels: `blurred` is read and replaced by the result (its alpha
// byte stays as it is).
void unsharpMaskingSubRGB565(const Osp::Graphics::Dimension& size, const unsigned short* source,
                             unsigned short* blurred);
void unsharpMaskingSubARGB8888(const Osp::Graphics::Dimension& size, const unsigned int* source,
                               unsigned int* blurred);

} // namespace LuFunctions
