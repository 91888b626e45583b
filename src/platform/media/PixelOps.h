// Pixel work shared by the decoders: fitting a picture into a box, the EXIF orientation turn,
// and the narrowing to RGB565 (the area average is the graphics layer's Resampler).
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/media/PixelRows.h"

#include <cstddef>
#include <cstdint>

namespace Osp::Media {

// The largest size that fits `box` with the picture's aspect ratio, never larger than the
// picture: the limiting side takes the box's length, the other is rounded to nearest and is
// at least 1. Both sides of picture and box must be positive.
Graphics::Dimension FitIntoBox(const Graphics::Dimension& picture, const Graphics::Dimension& box);

// The size after turning a picture of `stored` size upright by EXIF orientation 1..8 (5..8
// swap the sides; any other value counts as 1).
Graphics::Dimension UprightSize(const Graphics::Dimension& stored, int orientation);

// Writes rows first .. first + band.height - 1 of a stored picture `storedHeight` rows high
// (and band.width wide), turned upright by EXIF orientation (1..8; other values copy them
// unchanged), into `target`: the whole upright picture, rows of UprightSize(...).width
// pixels without gaps. Bands in any split give the same picture.
void OrientBand(const PixelView& band, int first, int storedHeight, int orientation,
                std::uint32_t* target);

// RGB565 by truncation of each 8-bit channel; alpha is dropped.
void NarrowToRgb565(const std::uint32_t* source, std::uint16_t* target, std::size_t count);
// Opaque BGRA words from RGB565 by a plain left shift of each channel (low bits zero).
void WidenFromRgb565(const std::uint16_t* source, std::uint32_t* target, std::size_t count);

} // namespace Osp::Media
