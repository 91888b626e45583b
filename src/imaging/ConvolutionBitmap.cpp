#include "imaging/BitmapFrame.h"
#include "imaging/Convolution.h"
#include "platform/base/Result.h"

#include <cstdint>

using namespace Osp::Graphics;
using Osp::Base::E_FAILURE;
using Osp::Base::E_INVALID_ARG;
using Osp::Base::E_SUCCESS;
using Osp::Base::GetLastResult;
using Osp::Base::IsFailed;
using Osp::Base::result;
using Osp::Base::SetLastResult;

namespace LuFunctions {

namespace {

// Locking reads the pixels without changing them; the platform's lock is simply not const.
Bitmap& lockable(const Bitmap& bitmap)
{
    return const_cast<Bitmap&>(bitmap);
}

} // namespace

bool convolveSeparated(const Bitmap& source, Bitmap& destination, LuSeparatedKernels kernel)
{
    SeparatedKernel k;
    if (!getSeparatedKernel(kernel, k)) {
        SetLastResult(E_INVALID_ARG);
        return false;
    }
    return runOnBitmapPair(
        lockable(source), destination,
        [&k](const Dimension& size, const std::uint16_t* s, std::uint16_t* d) {
            return separateConvolutionRGB565(size, s, d, k.horizontal, k.vertical, k.radius,
                                             k.makePositive);
        },
        [&k](const Dimension& size, const std::uint32_t* s, std::uint32_t* d) {
            return separateConvolutionARGB8888(size, s, d, k.horizontal, k.vertical, k.radius,
                                               k.makePositive);
        });
}

Bitmap* unsharpMasking(const Bitmap& source)
{
    const Dimension size(source.GetWidth(), source.GetHeight());
    Bitmap* sharp = new Bitmap();
    auto fail = [sharp](result r) -> Bitmap* {
        delete sharp;
        SetLastResult(r);
        return nullptr;
    };
    result r = sharp->Construct(size, source.GetPixelColorFormat());
    if (IsFailed(r)) return fail(r);
    SetLastResult(E_SUCCESS);
    if (!convolveSeparated(source, *sharp, SK_GAUSSIAN_SEVEN)) {
        r = GetLastResult();
        return fail(IsFailed(r) ? r : E_FAILURE);
    }
    BufferInfo src;
    BufferInfo dst;
    if (IsFailed(r = lockable(source).Lock(src, -1))) return fail(r);
    if (IsFailed(r = sharp->Lock(dst, -1))) {
        lockable(source).Unlock();
        return fail(r);
    }
    bool ok = true;
    switch (source.GetPixelColorFormat()) {
    case BITMAP_PIXEL_FORMAT_RGB565:
        unsharpMaskingSubRGB565(size, static_cast<const unsigned short*>(src.pPixels),
                                static_cast<unsigned short*>(dst.pPixels));
        break;
    case BITMAP_PIXEL_FORMAT_ARGB8888:
        unsharpMaskingSubARGB8888(size, static_cast<const unsigned int*>(src.pPixels),
                                  static_cast<unsigned int*>(dst.pPixels));
        break;
    default:
        ok = false;
    }
    sharp->Unlock();
    lockable(source).Unlock();
    if (!ok) return fail(E_INVALID_ARG);
    SetLastResult(E_SUCCESS);
    return sharp;
}

} // namespace LuFunctions
