// What the media tests share: real paths (identity folders), limits put back after each test,
// a temporary folder, and reading a bitmap's pixels.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resampler.h"
#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Collects the rows a stage hands on into one picture, checking that they come in order.
class CollectedRows : public Osp::Graphics::RowSink
{
public:
    CollectedRows(int width, int height) : pixels(std::size_t(width) * height) {}
    void PutRows(int first, const Osp::Graphics::PixelView& band) override
    {
        EXPECT_EQ(first, next);
        next = first + band.height;
        std::memcpy(pixels.data() + std::size_t(first) * band.width, band.pixels,
                    std::size_t(band.width) * band.height * 4);
    }
    std::vector<std::uint32_t> pixels;
    int next = 0;
};

// `source` area-averaged down to tw × th by the layer's resampler, its rows fed in bands of
// `bandRows`, as a decoder feeds them.
inline std::vector<std::uint32_t> AreaAveraged(const std::vector<std::uint32_t>& source, int w,
                                               int h, int tw, int th, int bandRows = 16)
{
    using namespace Osp::Graphics;
    CollectedRows out(tw, th);
    Resampler resampler;
    EXPECT_EQ(
        resampler.Construct(w, {}, {Rectangle(0, 0, w, h), {tw, th}, Rectangle(0, 0, tw, th)}, out),
        0u);
    for (int y = 0; y < h; y += bandRows)
        resampler.PutRows(y, {source.data() + std::size_t(y) * w, w, std::min(bandRows, h - y)});
    EXPECT_EQ(out.next, th);
    return out.pixels;
}

class MediaTest : public ::testing::Test
{
protected:
    void SetUp() override { Osp::Io::VirtualFolders::SetIdentity(true); }
    void TearDown() override
    {
        Osp::Media::DecodeLimits::Current() = Osp::Media::DecodeLimits{};
        Osp::Graphics::Bitmap::SetByteLimit(Osp::Graphics::Bitmap::DEFAULT_BYTE_LIMIT);
        Osp::Io::VirtualFolders::SetIdentity(false);
    }

    using BitmapPtr = std::unique_ptr<Osp::Graphics::Bitmap>;

    static BitmapPtr Decode(const std::string& path, Osp::Graphics::BitmapPixelFormat format,
                            int boxWidth = 0, int boxHeight = 0)
    {
        Osp::Media::Image image;
        image.Construct();
        Osp::Base::String p(path.c_str());
        return BitmapPtr(boxWidth > 0 ? image.DecodeN(p, format, boxWidth, boxHeight)
                                      : image.DecodeN(p, format));
    }

    // The pixels as 32-bit words (RGB565 words widened to 32 bits, unchanged in value).
    static std::vector<std::uint32_t> Pixels(Osp::Graphics::Bitmap& bitmap)
    {
        Osp::Graphics::BufferInfo info;
        std::vector<std::uint32_t> out;
        if (Osp::Base::IsFailed(bitmap.Lock(info))) return out;
        out.resize(std::size_t(info.width) * info.height);
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x) {
                const auto* row = static_cast<const unsigned char*>(info.pPixels) + y * info.pitch;
                if (info.bitsPerPixel == 32) {
                    std::memcpy(&out[std::size_t(y) * info.width + x], row + 4 * x, 4);
                } else {
                    std::uint16_t w;
                    std::memcpy(&w, row + 2 * x, 2);
                    out[std::size_t(y) * info.width + x] = w;
                }
            }
        bitmap.Unlock();
        return out;
    }

    TempDir dir;
};
