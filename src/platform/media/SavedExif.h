// The EXIF block of a picture, rewritten by libexif for a picture saved from it: the saved
// pixels are upright and have their own size, and the old embedded thumbnail would show the
// picture before the edit.
#pragma once

#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <vector>

namespace Osp::Media {

// `payload` is an APP1 payload starting with "Exif\0\0". The result is the same block with the
// orientation 1 (a SHORT in IFD 0), PixelXDimension and PixelYDimension the saved size (LONGs
// in the EXIF IFD), and neither the thumbnail nor IFD 1 that describes it; every other entry
// libexif knows stays. Empty when the block is not whole (ExifLayout.h), libexif finds it
// damaged or reads no entry from it, and when the result would not fit one segment: a block
// is taken whole or not at all.
std::vector<unsigned char> ExifForSavedPicture(const unsigned char* payload, std::size_t size,
                                               const Graphics::Dimension& saved);

} // namespace Osp::Media
