/*
 * Replaces a buffer's memory with uninitialised room for a new size, reporting failure as false.
 */
#include "platform/media/PixelBuffer.h"

#include <cstddef>
#include <limits>

namespace Osp::Media {

bool PixelBuffer::Allocate(int width, int height)
{
    // Emptied first, so a refused or failed call leaves no pixels and zero sides.
    mPixels.reset();
    mWidth = mHeight = 0;
    if (width <= 0 || height <= 0) return false;
    std::size_t count = std::size_t(width) * std::size_t(height);
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)) return false;
    mPixels.reset(static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t))));
    if (!mPixels) return false;
    mWidth = width;
    mHeight = height;
    return true;
}

} // namespace Osp::Media
