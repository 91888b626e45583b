/*
 * Applies the filters and the sharpening to bitmaps rather than raw pixels. Each operation passes
 * two bitmaps and two callbacks, one for 16-bit and one for 32-bit pixels, to runOnBitmapPair.
 * Sharpening into a new bitmap and sharpening in place share one helper, and both report failure
 * through the last result as well as the return value.
 */
#include "imaging/BitmapFrame.h"
#include "imaging/Convolution.h"
#include "platform/base/Result.h"

#include <cstdint>
#include <memory>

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
    // The callbacks hold `k` by reference, so they must run before this function returns.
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

namespace {

// The folded sharpening from `source` into `destination`, which may be the same picture.
bool sharpenInto(const Bitmap& source, Bitmap& destination)
{
    return runOnBitmapPair(
        lockable(source), destination,
        [](const Dimension& size, const std::uint16_t* s, std::uint16_t* d) {
            return unsharpMaskRGB565(size, s, d);
        },
        [](const Dimension& size, const std::uint32_t* s, std::uint32_t* d) {
            return unsharpMaskARGB8888(size, s, d);
        });
}

} // namespace

Bitmap* unsharpMasking(const Bitmap& source)
{
    const Dimension size(source.GetWidth(), source.GetHeight());
    auto sharp = std::make_unique<Bitmap>();
    // The copy takes the source's pixel format because each callback reads and writes a single
    // pixel type.
    result r = sharp->Construct(size, source.GetPixelColorFormat());
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    // Cleared first, so that a failure code found after the call cannot be left over from earlier
    // work.
    SetLastResult(E_SUCCESS);
    if (!sharpenInto(source, *sharp)) {
        r = GetLastResult();
        // A false return without a failure code still ends as E_FAILURE, so null never comes with
        // a success result.
        SetLastResult(IsFailed(r) ? r : E_FAILURE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    // Ownership passes to the caller; on the earlier returns the unique_ptr destroys the bitmap.
    return sharp.release();
}

bool unsharpMaskingInPlace(Bitmap& picture)
{
    SetLastResult(E_SUCCESS);
    if (sharpenInto(picture, picture)) return true;
    // A failure code already recorded is kept, as it tells more than the general one.
    if (!IsFailed(GetLastResult())) SetLastResult(E_FAILURE);
    return false;
}

} // namespace LuFunctions
