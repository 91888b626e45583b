// A bitmap encoded in memory, ready for SafeWrite: JPEG through TurboJPEG (the layer's
// quality, 4:2:0), PNG through Qt's writer. RGB565 bitmaps are widened by a plain left shift.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/media/Image.h"

#include <string>

#include <cstddef>
#include <memory>

namespace Osp::Media {

class EncodedPicture
{
public:
    const unsigned char* Data() const;
    std::size_t Size() const;

private:
    friend Base::result EncodePicture(Graphics::Bitmap&, ImageFormat, EncodedPicture&);
    struct TurboFree
    {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, TurboFree> mTurbo;
    std::size_t mTurboSize = 0;
    std::string mPng;
};

// E_UNSUPPORTED_FORMAT for formats other than JPEG and PNG, E_OUT_OF_MEMORY, E_INVALID_STATE
// (the bitmap is locked elsewhere) or E_SYSTEM (the encoder failed).
Base::result EncodePicture(Graphics::Bitmap& bitmap, ImageFormat format, EncodedPicture& out);

} // namespace Osp::Media
