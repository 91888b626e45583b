// Layer-internal: the contiguous pixel memory behind bitmaps, offscreen canvases and the
// decoders' working rows, allocated within the bitmap byte limit. Memory comes from, and goes
// back to, the kept blocks of KeptPixels.h when a program gives them room.
#pragma once

#include "platform/base/Result.h"

#include <cstdint>
#include <memory>

namespace Osp::Graphics {

class PixelBuffer
{
public:
    enum class Fill
    {
        Zeros,
        None, // for a caller that writes every byte before anything reads it
    };

    // Width × height × bytesPerPixel is computed in 64 bits and checked against
    // Bitmap::GetByteLimit() and the int range of a pitch before anything is allocated.
    // Sizes must be positive. E_OUT_OF_MEMORY when over the limit or when memory cannot be had;
    // this buffer is then left as it was. Zero-filled unless `fill` is None or an
    // UnfilledAllocations lives on this thread.
    Base::result Allocate(int width, int height, int bytesPerPixel, Fill fill = Fill::Zeros);
    void Release();

    std::uint8_t* Data() const { return mData.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int BytesPerPixel() const { return mBytesPerPixel; }
    int Pitch() const { return mWidth * mBytesPerPixel; }
    std::uint8_t* Row(int y) const { return mData.get() + std::int64_t(y) * Pitch(); }
    bool IsEmpty() const { return !mData; }

private:
    struct GiveBack
    {
        std::size_t bytes;
        void operator()(std::uint8_t* block) const;
    };

    std::unique_ptr<std::uint8_t[], GiveBack> mData;
    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 0;
};

// While one lives on a thread, every PixelBuffer allocated there is left unfilled: a decoder
// makes its new Bitmap inside one and then writes every pixel, so that a 16 MB picture is not
// written twice. Scopes nest.
class UnfilledAllocations
{
public:
    UnfilledAllocations();
    UnfilledAllocations(const UnfilledAllocations&) = delete;
    UnfilledAllocations& operator=(const UnfilledAllocations&) = delete;
    ~UnfilledAllocations();

private:
    bool mOuter;
};

} // namespace Osp::Graphics
