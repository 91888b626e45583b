// Picture kinds by their first bytes, never by the file name.
#pragma once

#include "platform/media/Image.h"

#include <cstddef>

namespace Osp::Media {

class PictureFile;

inline constexpr std::size_t kProbeBytes = 8;

// IMG_FORMAT_NONE for anything that is not JPEG, PNG, GIF or BMP.
ImageFormat ProbeFormat(const unsigned char* head, std::size_t size);
ImageFormat ProbeFormat(const PictureFile& file);

} // namespace Osp::Media
