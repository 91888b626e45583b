// Reading a canvas's pixels back, for the graphics tests; bitmaps come from TestBitmaps.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace GraphicsFixtures {

using Osp::Graphics::BufferInfo;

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

} // namespace GraphicsFixtures
