// A picture in one of the two pixel formats, in one contiguous buffer (pitch = width × bytes
// per pixel, no padding): RGB565 words, or ARGB8888 words 0xAARRGGBB stored little-endian.
//
// A bitmap is used by one thread at a time. Allocation is checked against the layer's byte
// limit (SetByteLimit); a bitmap over it, or whose memory cannot be had, is refused with
// E_OUT_OF_MEMORY as the result and the last result. Every call leaves its result as the last
// result; a failing Construct leaves the bitmap empty, and Construct on a bitmap that already
// holds pixels is E_INVALID_STATE.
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

    // New pixels, zero-filled. Width and height must be positive (else E_INVALID_ARG).
    Base::result Construct(const Dimension& size, BitmapPixelFormat format);
    // A copy of `area` of the source, in the source's format; an empty area is E_INVALID_ARG,
    // one not wholly inside the source E_OUT_OF_RANGE.
    Base::result Construct(const Bitmap& source, const Rectangle& area);
    // A copy of `area` (in the canvas's coordinates, wholly inside its bounds) of what the
    // canvas shows, in ARGB8888, at the canvas's logical size: a canvas drawn at a larger
    // physical scale is resampled as Scale does.
    Base::result Construct(const Canvas& canvas, const Rectangle& area);

    // Timeout -1 waits as the platform does. Several holders may lock at once (each Lock is
    // matched by one Unlock); Unlock without a Lock is E_INVALID_STATE, and so is Scale while
    // locked, since it moves the pixels.
    Base::result Lock(BufferInfo& info, long timeout = -1);
    Base::result Unlock();

    // Copies `sourceArea` of the source to `at`, converting the format if they differ; the
    // parts of the area outside the source, and of the copy outside this bitmap, are clipped
    // (negative positions included). Source pixels replace the destination's (no blending).
    // RGB565 is widened as the pixel routines widen it (R8 = R5 << 3, G8 = G6 << 2, alpha
    // 255) and ARGB8888 narrowed by truncation. The source may be this bitmap.
    Base::result Merge(const Point& at, const Bitmap& source, const Rectangle& sourceArea);
    // Resamples to the new size in place with the layer's own resampler, each axis by itself:
    // area average where it shrinks, bilinear where it enlarges (an unchanged size keeps every
    // pixel); RGB565 channels are widened and narrowed as Merge does. E_INVALID_STATE while
    // locked; on failure the bitmap is unchanged.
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
    friend class Canvas; // draws the pixels without locking them
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace Osp::Graphics
