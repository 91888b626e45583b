// Whether an EXIF block is whole. libexif leaves out, without a word, the entries it cannot
// read (an IFD cut short, data past the end, a type it does not know), and a block saved
// again from what it read would be the block copied in part.
#pragma once

#include <cstddef>

namespace Osp::Media {

// `payload` is an APP1 payload starting with "Exif\0\0". True when its TIFF header is sound
// and IFD 0 and the EXIF, GPS and interoperability IFDs it leads to lie inside the block, each
// entry of a known type with its data inside the block. IFD 1 (the thumbnail's) is not looked
// at: a saved picture never keeps it.
bool IsWholeExif(const unsigned char* payload, std::size_t size);

} // namespace Osp::Media
