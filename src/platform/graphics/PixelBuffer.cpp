#include "platform/graphics/PixelBuffer.h"

#include "platform/graphics/Bitmap.h"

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
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[std::size_t(bytes)]);
    if (!data) return Base::E_OUT_OF_MEMORY;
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

UnfilledAllocations::UnfilledAllocations() : mOuter(!unfilled)
{
    unfilled = true;
}

UnfilledAllocations::~UnfilledAllocations()
{
    if (mOuter) unfilled = false;
}

} // namespace Osp::Graphics
