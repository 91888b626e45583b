// Small pictures made in code for the graphics tests, and ways to read pixels back.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace GraphicsFixtures {

using Osp::Graphics::Bitmap;
using Osp::Graphics::BitmapPixelFormat;
using Osp::Graphics::BufferInfo;

// A w × h bitmap whose pixel (x, y) is `pixel(x, y)` (a 16-bit word for RGB565).
inline std::unique_ptr<Bitmap> MakeBitmap(int w, int h, BitmapPixelFormat format,
                                          const std::function<std::uint32_t(int, int)>& pixel)
{
    auto b = std::make_unique<Bitmap>();
    EXPECT_EQ(b->Construct(Osp::Graphics::Dimension(w, h), format), 0u);
    BufferInfo info;
    EXPECT_EQ(b->Lock(info), 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* row = static_cast<std::uint8_t*>(info.pPixels) + y * info.pitch;
            if (info.bitsPerPixel == 16)
                reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(pixel(x, y));
            else
                reinterpret_cast<std::uint32_t*>(row)[x] = pixel(x, y);
        }
    b->Unlock();
    return b;
}

// Every pixel, row by row, as words (RGB565 words zero-extended).
inline std::vector<std::uint32_t> Pixels(Bitmap& b)
{
    BufferInfo info;
    EXPECT_EQ(b.Lock(info), 0u);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            const auto* row = static_cast<const std::uint8_t*>(info.pPixels) + y * info.pitch;
            out.push_back(info.bitsPerPixel == 16 ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                                  : reinterpret_cast<const std::uint32_t*>(row)[x]);
        }
    b.Unlock();
    return out;
}

// The canvas's pixels through its lock, row by row.
inline std::vector<std::uint32_t> Pixels(Osp::Graphics::Canvas& c)
{
    BufferInfo info;
    EXPECT_EQ(c.Lock(info), 0u);
    std::vector<std::uint32_t> out(std::size_t(info.width) * info.height);
    for (int y = 0; y < info.height; ++y)
        std::memcpy(&out[std::size_t(y) * info.width],
                    static_cast<const std::uint8_t*>(info.pPixels) + y * info.pitch,
                    std::size_t(info.width) * 4);
    c.Unlock();
    return out;
}

// Lowers the bitmap byte limit for one test and puts it back.
class ByteLimit
{
public:
    explicit ByteLimit(std::int64_t bytes) : mSaved(Bitmap::GetByteLimit())
    {
        Bitmap::SetByteLimit(bytes);
    }
    ~ByteLimit() { Bitmap::SetByteLimit(mSaved); }

private:
    std::int64_t mSaved;
};

} // namespace GraphicsFixtures
