// Pixel work shared by the decoders: fitting a picture into a box, the area-average
// downscale, the EXIF orientation turn, and the narrowing to RGB565.
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/media/PixelBuffer.h"

#include <cstddef>
#include <cstdint>

namespace Osp::Media {

// The largest size that fits `box` with the picture's aspect ratio, never larger than the
// picture: the limiting side takes the box's length, the other is rounded to nearest and is
// at least 1. Both sides of picture and box must be positive.
Graphics::Dimension FitIntoBox(const Graphics::Dimension& picture, const Graphics::Dimension& box);

// Area average of `source` down to `size` (each side at most the source's): every target
// pixel is the coverage-weighted mean of the source pixels under it, in integer fixed point
// (16-bit weights per axis), rounded to nearest: within 1 of the exact mean, a uniform area
// keeps its exact value, and the same input gives the same bits everywhere. False when the
// working rows cannot be allocated.
bool AreaAverage(const PixelView& source, PixelBuffer& target, const Graphics::Dimension& size);

// The size after turning a picture of `stored` size upright by EXIF orientation 1..8 (5..8
// swap the sides; any other value counts as 1).
Graphics::Dimension UprightSize(const Graphics::Dimension& stored, int orientation);

// Writes `source` turned upright by EXIF orientation (1..8; other values copy it unchanged)
// into `target`, whose rows are UprightSize(...).width pixels without gaps.
void OrientInto(const PixelView& source, int orientation, std::uint32_t* target);

// RGB565 by truncation of each 8-bit channel; alpha is dropped.
void NarrowToRgb565(const std::uint32_t* source, std::uint16_t* target, std::size_t count);
// Opaque BGRA words from RGB565 by a plain left shift of each channel (low bits zero).
void WidenFromRgb565(const std::uint16_t* source, std::uint32_t* target, std::size_t count);

} // namespace Osp::Media
