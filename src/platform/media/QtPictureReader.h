// PNG and BMP through Qt's readers: the format is named by our own probe and Qt's detection
// is off, the declared size is read and checked first, and Qt's allocation limit is ours.
// What the libraries say while reading never reaches standard error: the first message of a
// successful decode is its decode warning.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/media/Image.h"

namespace Osp::Media {

// The size the file's header declares; E_INVALID_DATA when it cannot be read.
Base::result ReadQtPictureSize(int fd, ImageFormat format, Graphics::Dimension& size);

// The picture as stored, fitted into `box` when its width is positive. Null with the last
// result set: E_INVALID_DATA, E_OUT_OF_MEMORY (over the pixel cap or the byte limit).
Graphics::Bitmap* DecodeQtPicture(int fd, ImageFormat format, const Graphics::Dimension& box,
                                  Graphics::BitmapPixelFormat pixelFormat);

} // namespace Osp::Media
