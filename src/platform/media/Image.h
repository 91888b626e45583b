// Picture files: format probe, decode (JPEG, PNG, BMP) and encode (JPEG, PNG).
//
// Every decode checks the declared size against DecodeLimits before it allocates, and gives
// null with the last result set on failure: E_FILE_NOT_FOUND, E_ILLEGAL_ACCESS,
// E_UNSUPPORTED_FORMAT (not a picture of a known kind, by content), E_INVALID_DATA (damaged
// beyond reading), E_OUT_OF_MEMORY (over the limits, or memory not to be had). A decode of
// damaged but readable data succeeds and leaves the decoder's warning (DecodeWarning.h).
//
// ARGB8888 decodes come out upright by the file's EXIF orientation; RGB565 decodes come out
// as stored, channels narrowed by truncation (R >> 3, G >> 2, B >> 3).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <functional>

namespace Osp::Media {

enum ImageFormat
{
    IMG_FORMAT_JPG = 0,
    IMG_FORMAT_PNG = 1,
    IMG_FORMAT_GIF = 2,
    IMG_FORMAT_BMP = 3,
    IMG_FORMAT_NONE = -1,
};

// Guards of every decode; settings so that tests and the command-line tool can move them.
struct DecodeLimits
{
    std::int64_t maxPixels = 64 * 1024 * 1024; // declared width × height
    int maxProgressiveScans = 500;
    int maxMarkers = 10000;
    std::int64_t maxDecoderMemory = 512 * 1024 * 1024; // libjpeg's working memory

    // Read by every decoding thread: change it only before those threads start.

    static DecodeLimits& Current();
};

class Image : public Base::Object
{
public:
    static constexpr int DEFAULT_JPEG_QUALITY = 90; // 4:2:0 chroma subsampling

    Base::result Construct();

    // By content, not by name; sets the last result (E_UNSUPPORTED_FORMAT for anything else).
    ImageFormat GetImageFormat(const Base::String& path) const;

    // Full size.
    Graphics::Bitmap* DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format) const;
    // Scaled down to fit the box (never larger than it, aspect ratio kept, never enlarged);
    // the box is compared with the picture as it comes out (upright for ARGB8888).
    Graphics::Bitmap* DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format,
                              int boxWidth, int boxHeight) const;

    // JPEG at DEFAULT_JPEG_QUALITY, or PNG. Never replaces a file unless `overwrite`: the data
    // goes to a temporary file in the same folder, is synced, and is published under the
    // final name only if that is still free (E_FILE_ALREADY_EXIST otherwise).
    // A JPEG carries the metadata of the JPEG file `metadataFrom` (a program path), made to
    // fit the bitmap as JpegMetadata.h says; none when that is empty or cannot be read.
    Base::result EncodeToFile(const Graphics::Bitmap& bitmap, ImageFormat format,
                              const Base::String& path, bool overwrite,
                              const Base::String& metadataFrom = Base::String()) const;

    // As EncodeToFile without overwrite, but when the name is taken, also by another writer
    // meanwhile, the encoded data is published under the path `next` gives after it, in the
    // same folder; `path` ends as the file written. E_FILE_ALREADY_EXIST once `next` gives none.
    Base::result EncodeToNewFile(const Graphics::Bitmap& bitmap, ImageFormat format,
                                 Base::String& path, const std::function<bool(Base::String&)>& next,
                                 const Base::String& metadataFrom = Base::String()) const;
};

} // namespace Osp::Media
