// What a picture file says about itself, read without decoding any pixels: its kind, the size
// its header declares, and for JPEG the EXIF orientation and embedded thumbnail.
#pragma once

#include "platform/base/String.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/ExifBlock.h"
#include "platform/media/Image.h"

namespace Osp::Media {

struct PictureInfo
{
    ImageFormat format = IMG_FORMAT_NONE;
    Graphics::Dimension size;
    ExifFacts exif;
};

// E_FILE_NOT_FOUND, E_ILLEGAL_ACCESS, E_UNSUPPORTED_FORMAT (GIF and unknown kinds),
// E_INVALID_DATA (a header that cannot be read).
Base::result ReadPictureInfo(const Base::String& path, PictureInfo& info);

} // namespace Osp::Media
