// Layer-internal: the one resampler of the graphics layer, used by Bitmap::Scale, by scaled
// bitmap drawing and by reading a canvas drawn at another resolution.
//
// Each axis is resampled by itself: an axis that shrinks takes the area average of the source
// pixels that each output pixel covers (partial pixels weighted by their overlap); an axis that
// keeps or enlarges its size interpolates linearly between the two nearest pixel centres, so an
// unchanged size reproduces the source exactly. Weights are 14-bit fixed point summing to
// exactly 1 << 14, so a flat colour stays that colour. All four channels of ARGB8888 are
// resampled alike (alpha is not premultiplied).
#pragma once

#include "platform/base/Result.h"

#include <cstdint>

namespace Osp::Graphics {

// How a 16-bit RGB565 source is widened to 8 bits per channel before resampling.
enum class Widening
{
    Shift,     // the bitmap model's plain left shift (what RGB565 pixel routines use)
    Replicate, // high bits copied into the low ones, as Qt shows RGB565 (white stays white)
};

struct ResampleSource
{
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;         // bytes
    int bitsPerPixel = 32; // 16 (RGB565) or 32 (ARGB8888)
    Widening widening = Widening::Shift;
};

// The source area [x0, x1) × [y0, y1) (in source pixels, may be fractional, must lie inside
// the source) is mapped onto an output of outWidth × outHeight pixels, of which only the
// columns [firstX, endX) and rows [firstY, endY) are produced. Only the area's pixels are read.
struct ResampleMapping
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int outWidth = 0, outHeight = 0;
    int firstX = 0, firstY = 0, endX = 0, endY = 0;
};

// Receives the produced rows, top to bottom: `row` holds endX − firstX ARGB8888 words.
class ResampleSink
{
public:
    virtual ~ResampleSink() = default;
    virtual void PutRow(int y, const std::uint32_t* row) = 0;
};

// E_OUT_OF_MEMORY when the working rows cannot be had (nothing is put then).
Base::result Resample(const ResampleSource& source, const ResampleMapping& mapping,
                      ResampleSink& sink);

} // namespace Osp::Graphics
