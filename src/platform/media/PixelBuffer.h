// Working pixels of a decode: 32-bit BGRA words (0xAARRGGBB little-endian), rows without gaps.
// The memory comes from malloc so that a failed allocation is a result, not an exception.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Osp::Media {

struct PixelView
{
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class PixelBuffer
{
public:
    // False when the size is not positive, overflows, or the memory is not to be had.
    bool Allocate(int width, int height);

    std::uint32_t* Data() { return mPixels.get(); }
    PixelView View() const { return {mPixels.get(), mWidth, mHeight}; }

private:
    struct Free
    {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint32_t, Free> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Osp::Media
