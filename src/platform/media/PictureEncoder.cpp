/*
 * Locks a bitmap, views its pixels as 32-bit BGRA rows and compresses them in memory to PNG or
 * JPEG. EncodedPicture holds the result, either a string filled by the PNG callback or a buffer
 * from TurboJPEG, and Data and Size use the TurboJPEG buffer when there is one. The lock outlasts
 * the encoding, because 32-bit pixels are read straight from the bitmap.
 */
#include "platform/media/PictureEncoder.h"

#include "platform/graphics/PixelBuffer.h"
#include "platform/media/DecodedBitmap.h"
#include "platform/media/PixelOps.h"
#include "platform/media/QtCodecs.h"

#include <turbojpeg.h>

#include <climits>

namespace Osp::Media {

namespace {

// The bitmap's pixels as BGRA words: its own buffer for ARGB8888, a widened copy otherwise.
struct BgraPixels
{
    // Borrowed: points into the locked bitmap or into widened, so it is good only while the lock
    // and this struct live.
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Graphics::PixelBuffer widened;
};

Base::result BgraOf(const Graphics::BufferInfo& info, BgraPixels& out)
{
    out.width = info.width;
    out.height = info.height;
    if (info.bitsPerPixel == 32) {
        out.pixels = static_cast<const unsigned char*>(info.pPixels);
        out.pitch = info.pitch;
        return Base::E_SUCCESS;
    }
    // Needs no fill, since the loop below writes every pixel; an RGB565 word 0xF800 becomes
    // 0xFFF80000.
    Base::result r =
        out.widened.Allocate(info.width, info.height, 4, Graphics::PixelBuffer::Fill::None);
    if (Base::IsFailed(r)) return r;
    for (int y = 0; y < info.height; ++y)
        WidenFromRgb565(reinterpret_cast<const std::uint16_t*>(
                            static_cast<const unsigned char*>(info.pPixels) + y * info.pitch),
                        reinterpret_cast<std::uint32_t*>(out.widened.Row(y)),
                        static_cast<std::size_t>(info.width));
    out.pixels = out.widened.Data();
    out.pitch = out.widened.Pitch();
    return Base::E_SUCCESS;
}

} // namespace

void EncodedPicture::TurboFree::operator()(unsigned char* p) const
{
    tjFree(p);
}

const unsigned char* EncodedPicture::Data() const
{
    return mTurbo ? mTurbo.get() : reinterpret_cast<const unsigned char*>(mPng.data());
}

std::size_t EncodedPicture::Size() const
{
    return mTurbo ? mTurboSize : mPng.size();
}

Base::result EncodePicture(Graphics::Bitmap& bitmap, ImageFormat format, EncodedPicture& out)
{
    if (format != IMG_FORMAT_JPG && format != IMG_FORMAT_PNG) return Base::E_UNSUPPORTED_FORMAT;
    LockedPixels locked(bitmap);
    if (!locked.IsLocked()) return Base::E_INVALID_STATE;
    BgraPixels bgra;
    Base::result r = BgraOf(locked.Info(), bgra);
    if (Base::IsFailed(r)) return r;

    if (format == IMG_FORMAT_PNG) {
        const VerbeloQtCodecs* codecs = QtCodecs();
        if (!codecs) return Base::E_UNSUPPORTED_FORMAT;
        // Copies the bytes during the call. Having no captures, it converts to a plain function
        // pointer, and the string travels as the context.
        const auto keep = [](void* png, const char* bytes, std::size_t size) {
            static_cast<std::string*>(png)->assign(bytes, size);
        };
        return codecs->encodePng(bgra.pixels, bgra.width, bgra.height, bgra.pitch, &out.mPng,
                                 keep) == VERBELO_QT_OK
                   ? Base::E_SUCCESS
                   : Base::E_SYSTEM;
    }

    tjhandle handle = tjInitCompress();
    if (!handle) return Base::E_OUT_OF_MEMORY;
    // Sized once for the worst case, so the encoder never grows and copies it; only the pages
    // it writes are ever touched.
    unsigned long size = tjBufSize(bgra.width, bgra.height, TJSAMP_420);
    // tjAlloc takes an int, and tjBufSize reports bad dimensions as the largest unsigned long, so
    // one test catches both.
    unsigned char* jpeg = size <= unsigned(INT_MAX) ? tjAlloc(int(size)) : nullptr;
    if (!jpeg) {
        tjDestroy(handle);
        return Base::E_OUT_OF_MEMORY;
    }
    // size goes in as the capacity and comes back as the JPEG's real length.
    int status =
        tjCompress2(handle, bgra.pixels, bgra.width, bgra.pitch, bgra.height, TJPF_BGRA, &jpeg,
                    &size, TJSAMP_420, Image::DEFAULT_JPEG_QUALITY, TJFLAG_NOREALLOC);
    tjDestroy(handle);
    // Handed over before the status is looked at, so out frees the buffer even when compression
    // failed.
    out.mTurbo.reset(jpeg);
    out.mTurboSize = size;
    return status == 0 ? Base::E_SUCCESS : Base::E_SYSTEM;
}

} // namespace Osp::Media
