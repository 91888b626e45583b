// The metadata a saved JPEG takes over from the JPEG it was made from: the EXIF block,
// rewritten for the saved picture (SavedExif.h), and the colour profile (APP2 "ICC_PROFILE",
// one segment or several chained) and the XMP packet (APP1 of the XMP namespace) byte for
// byte. A damaged part is left out whole, never copied in part.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <vector>

namespace Osp::Media {

struct JpegSegment
{
    int marker;                         // 0xE1 (APP1) or 0xE2 (APP2)
    std::vector<unsigned char> payload; // at most kMaxSegmentBytes
};

// The segments, in the order they are written, that a picture of the size `saved` made from
// the file at `path` (a program path) carries: the EXIF block, the XMP packet, then the
// profile's segments in file order. None when the file cannot be read or is not a JPEG whose
// header reads, or when memory runs out; a profile goes only with all of its segments.
std::vector<JpegSegment> MetadataForSave(const Base::String& path,
                                         const Graphics::Dimension& saved);

// `jpeg`, a file as our encoder writes it, with the segments after its SOI and APP0 (JFIF)
// segments, in `out`. E_INVALID_ARG when `jpeg` does not start so, E_OUT_OF_MEMORY.
Base::result WithSegments(const unsigned char* jpeg, std::size_t size,
                          const std::vector<JpegSegment>& segments,
                          std::vector<unsigned char>& out);

} // namespace Osp::Media
