// The two facts the layer reads from a picture's EXIF block: the orientation and the embedded
// thumbnail. (A saved picture's copy of the block is rewritten in SavedExif.h.)
#pragma once

#include <cstddef>
#include <vector>

namespace Osp::Media {

struct ExifFacts
{
    int orientation = 0;                  // 1..8; 0 when absent, outside 1..8, or not one SHORT
    std::vector<unsigned char> thumbnail; // the thumbnail's JPEG bytes, or empty
};

// `payload` is an APP1 segment starting with "Exif\0\0"; empty or damaged input gives the
// empty facts.
ExifFacts ReadExif(const unsigned char* payload, std::size_t size, bool withThumbnail);

} // namespace Osp::Media
