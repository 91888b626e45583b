// Layer-internal: the contiguous, zero-filled pixel memory behind bitmaps and offscreen
// canvases, allocated within the bitmap byte limit.
#pragma once

#include "platform/base/Result.h"

#include <cstdint>
#include <memory>

namespace Osp::Graphics {

class PixelBuffer
{
public:
    // Width × height × bytesPerPixel is computed in 64 bits and checked against
    // Bitmap::GetByteLimit() and the int range of a pitch before anything is allocated.
    // Sizes must be positive. E_OUT_OF_MEMORY when over the limit or when memory cannot be had;
    // this buffer is then left as it was.
    Base::result Allocate(int width, int height, int bytesPerPixel);
    void Release();

    std::uint8_t* Data() const { return mData.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int BytesPerPixel() const { return mBytesPerPixel; }
    int Pitch() const { return mWidth * mBytesPerPixel; }
    std::uint8_t* Row(int y) const { return mData.get() + std::int64_t(y) * Pitch(); }
    bool IsEmpty() const { return !mData; }

private:
    std::unique_ptr<std::uint8_t[]> mData;
    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 0;
};

} // namespace Osp::Graphics
