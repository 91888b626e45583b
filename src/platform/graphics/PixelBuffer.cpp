/*
 * Allocates, fills and gives back pixel memory. Allocate reuses a kept block of the same size
 * before asking the heap, and the deleter hands the block to the store again. A per-thread flag,
 * held up by UnfilledAllocations, turns the zero fill off.
 */
#include "platform/graphics/PixelBuffer.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/KeptPixels.h"

#include <cassert>
#include <climits>
#include <cstring>
#include <new>

namespace Osp::Graphics {

namespace {

thread_local bool unfilled = false;

} // namespace

Base::result PixelBuffer::Allocate(int width, int height, int bytesPerPixel, Fill fill)
{
    assert(width > 0 && height > 0 && bytesPerPixel > 0);
    const std::int64_t pitch = std::int64_t(width) * bytesPerPixel;
    const std::int64_t bytes = pitch * height;
    if (pitch > INT_MAX || bytes > Bitmap::GetByteLimit()) return Base::E_OUT_OF_MEMORY;
    const std::size_t size = std::size_t(bytes);
    std::uint8_t* block = TakeKeptBlock(size);
    if (!block) block = new (std::nothrow) std::uint8_t[size];
    if (!block) return Base::E_OUT_OF_MEMORY;
    // Owned from here on, so the block carries its byte size to KeepBlock when it is let go. The
    // old buffer is replaced only after every failure exit has been passed.
    std::unique_ptr<std::uint8_t[], GiveBack> data(block, GiveBack{size});
    if (fill == Fill::Zeros && !unfilled) std::memset(data.get(), 0, std::size_t(bytes));
    mData = std::move(data);
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = bytesPerPixel;
    return Base::E_SUCCESS;
}

void PixelBuffer::Release()
{
    mData.reset();
    mWidth = mHeight = mBytesPerPixel = 0;
}

void PixelBuffer::GiveBack::operator()(std::uint8_t* block) const
{
    KeepBlock(block, bytes);
}

UnfilledAllocations::UnfilledAllocations() : mOuter(!unfilled)
{
    unfilled = true;
}

UnfilledAllocations::~UnfilledAllocations()
{
    // Only the scope that found the flag down lowers it, so an inner scope ending leaves the outer
    // one in force.
    if (mOuter) unfilled = false;
}

} // namespace Osp::Graphics
