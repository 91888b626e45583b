// Small bitmaps made in code and their pixels read back, for tests of anything that takes a
// Bitmap. Header-only, so that the support library needs no graphics layer: each test program
// that includes it links that layer anyway. Failures to make or lock a bitmap are test
// failures, reported where they happen.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace TestBitmaps {

using Osp::Graphics::Bitmap;
using Osp::Graphics::BitmapPixelFormat;
using Osp::Graphics::BufferInfo;

// The format whose pixels are words of this type: RGB565 for 16 bits, ARGB8888 for 32.
template <typename Pixel>
constexpr BitmapPixelFormat FormatOf = sizeof(Pixel) == 2
                                           ? Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565
                                           : Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;

// `n` pseudo-random words (or bytes), the same for the same seed.
template <typename Pixel> std::vector<Pixel> Random(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Pixel> out(n);
    for (Pixel& p : out) p = Pixel(random());
    return out;
}

// A w × h picture of them, row by row.
template <typename Pixel> std::vector<Pixel> Random(int w, int h, unsigned seed)
{
    return Random<Pixel>(std::size_t(w) * h, seed);
}

// A w × h bitmap holding the `size` bytes at `bytes`, rows without gaps (w × bytes per pixel
// each).
inline std::unique_ptr<Bitmap> FromBytes(int w, int h, BitmapPixelFormat format, const void* bytes,
                                         std::size_t size)
{
    auto b = std::make_unique<Bitmap>();
    EXPECT_EQ(b->Construct(Osp::Graphics::Dimension(w, h), format), Osp::Base::E_SUCCESS);
    BufferInfo info;
    EXPECT_EQ(b->Lock(info), Osp::Base::E_SUCCESS);
    const std::size_t row = std::size_t(w) * (info.bitsPerPixel / 8);
    EXPECT_EQ(size, row * h) << "bytes for a " << w << " x " << h << " bitmap";
    if (info.pPixels != nullptr && size == row * h)
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<std::uint8_t*>(info.pPixels) + std::size_t(y) * info.pitch,
                        static_cast<const std::uint8_t*>(bytes) + row * y, row);
    b->Unlock();
    return b;
}

// The bitmap's pixel memory, row by row without gaps.
inline std::vector<std::uint8_t> Bytes(Bitmap& b)
{
    BufferInfo info;
    EXPECT_EQ(b.Lock(info), Osp::Base::E_SUCCESS);
    if (info.pPixels == nullptr) return {};
    const std::size_t row = std::size_t(info.width) * (info.bitsPerPixel / 8);
    std::vector<std::uint8_t> out(row * info.height);
    for (int y = 0; y < info.height; ++y)
        std::memcpy(out.data() + row * y,
                    static_cast<const std::uint8_t*>(info.pPixels) + std::size_t(y) * info.pitch,
                    row);
    b.Unlock();
    return out;
}

// A w × h bitmap holding `pixels` row by row, in the format of their word size.
template <typename Pixel>
std::unique_ptr<Bitmap> Make(int w, int h, const std::vector<Pixel>& pixels)
{
    return FromBytes(w, h, FormatOf<Pixel>, pixels.data(), pixels.size() * sizeof(Pixel));
}

// A w × h bitmap whose pixel (x, y) is `pixel(x, y)` (taken as a 16-bit word for RGB565).
inline std::unique_ptr<Bitmap> Make(int w, int h, BitmapPixelFormat format,
                                    const std::function<std::uint32_t(int, int)>& pixel)
{
    std::vector<std::uint32_t> words(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) words[std::size_t(y) * w + x] = pixel(x, y);
    if (format == FormatOf<std::uint32_t>) return Make(w, h, words);
    return Make(w, h, std::vector<std::uint16_t>(words.begin(), words.end()));
}

// The pixels row by row as words of the bitmap's own size.
template <typename Pixel> std::vector<Pixel> PixelsOf(Bitmap& b)
{
    EXPECT_EQ(b.GetBitsPerPixel(), int(sizeof(Pixel) * 8)) << "read in another word size";
    if (b.GetBitsPerPixel() != int(sizeof(Pixel) * 8)) return {};
    const std::vector<std::uint8_t> bytes = Bytes(b);
    std::vector<Pixel> out(bytes.size() / sizeof(Pixel));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// The pixels row by row as 32-bit words, RGB565 words zero-extended.
inline std::vector<std::uint32_t> Words(Bitmap& b)
{
    if (b.GetBitsPerPixel() == 32) return PixelsOf<std::uint32_t>(b);
    const std::vector<std::uint16_t> narrow = PixelsOf<std::uint16_t>(b);
    return std::vector<std::uint32_t>(narrow.begin(), narrow.end());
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
    ByteLimit(const ByteLimit&) = delete;
    ByteLimit& operator=(const ByteLimit&) = delete;

private:
    std::int64_t mSaved;
};

} // namespace TestBitmaps
