// A picture in one of the two pixel formats, in one contiguous buffer (pitch = width × bytes
// per pixel, no padding): RGB565 words, or ARGB8888 words 0xAARRGGBB stored little-endian.
//
// A bitmap is used by one thread at a time. Allocation is checked against the layer's byte
// limit (SetByteLimit); a bitmap over it, or whose memory cannot be had, is refused with
// E_OUT_OF_MEMORY as the result and the last result.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>

namespace Osp::Graphics {

class Canvas;

enum BitmapPixelFormat
{
    BITMAP_PIXEL_FORMAT_RGB565 = 1,
    BITMAP_PIXEL_FORMAT_ARGB8888 = 2,
};

enum PixelFormat
{
    PIXEL_FORMAT_RGB565 = 1,
    PIXEL_FORMAT_ARGB8888 = 2,
};

struct BufferInfo
{
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes from one row to the next
    int bitsPerPixel = 0;
    PixelFormat pixelFormat = PIXEL_FORMAT_ARGB8888;
    void* pPixels = nullptr;
};

class Bitmap : public Base::Object
{
public:
    Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() override;

    // New pixels, zero-filled. Width and height must be positive.
    Base::result Construct(const Dimension& size, BitmapPixelFormat format);
    // A copy of `area` of the source, in the source's format; the area must lie inside it.
    Base::result Construct(const Bitmap& source, const Rectangle& area);
    // A copy of `area` of what the canvas shows, in ARGB8888, at the canvas's logical size.
    Base::result Construct(const Canvas& canvas, const Rectangle& area);

    // Timeout -1 waits as the platform does; a bitmap is locked by one holder at a time, so a
    // second Lock before Unlock is E_INVALID_STATE.
    Base::result Lock(BufferInfo& info, long timeout = -1);
    Base::result Unlock();

    // Copies `sourceArea` of the source to `at`, converting the format if they differ; the
    // part that falls outside this bitmap is clipped. Source pixels replace the destination's
    // (no blending).
    Base::result Merge(const Point& at, const Bitmap& source, const Rectangle& sourceArea);
    // Resamples to the new size in place (area average when shrinking, bilinear when
    // enlarging).
    Base::result Scale(const Dimension& size);

    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;
    BitmapPixelFormat GetPixelColorFormat() const;

    // Platform object equality: a bitmap equals only itself.
    bool Equals(const Base::Object& other) const override { return this == &other; }

    // The most bytes one bitmap may hold; tests lower it to reach the out-of-memory paths.
    static void SetByteLimit(std::int64_t bytes);
    static std::int64_t GetByteLimit();
    static constexpr std::int64_t DEFAULT_BYTE_LIMIT = std::int64_t(1) << 30;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Graphics
