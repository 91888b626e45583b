// Automatic levels found by counting codes must give the range of the full histograms on every
// picture: where the counts settle it and where they hand over to the histograms.
#include "imaging/ToneLevels.h"

#include "platform/base/String.h"
#include "platform/media/Image.h"
#include "support/RealPaths.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

namespace {

using Tables = std::vector<std::uint8_t>;

// The range from the histograms, as the tables step computes it without the counting.
template <typename Pixel>
LevelRange histogramRange(const Dimension& size, const Pixel* pixels, const std::uint8_t* luts)
{
    std::uint32_t** h = nullptr;
    if constexpr (sizeof(Pixel) == 2)
        h = getHistograms256RGB565(size, pixels, luts);
    else
        h = getHistograms256ARGB8888(size, pixels, luts);
    EXPECT_NE(h, nullptr);
    const LevelRange r = getAutoLevelsRange(h, size);
    deleteHistograms(h);
    return r;
}

// Finds the range by counting; true when the counts settled it, which must then be the
// histograms' range.
template <typename Pixel>
bool countedRangeMatches(const Dimension& size, const std::vector<Pixel>& pixels,
                         const Tables& luts)
{
    LevelRange counted{-7, -7};
    bool settled;
    if constexpr (sizeof(Pixel) == 2)
        settled = Levels::findAutoLevelsRange565(size, pixels.data(), luts.data(), counted);
    else
        settled = Levels::findAutoLevelsRange8888(size, pixels.data(), luts.data(), counted);
    const LevelRange expected = histogramRange(size, pixels.data(), luts.data());
    if (settled) {
        EXPECT_EQ(counted.low, expected.low);
        EXPECT_EQ(counted.high, expected.high);
    } else {
        EXPECT_EQ(counted.low, -7) << "an unsettled search must leave the range alone";
    }
    // The bitmap gives the histograms' range either way.
    const auto bitmap = TestBitmaps::Make(size.width, size.height, pixels);
    LevelRange viaBitmap;
    EXPECT_TRUE(Levels::findAutoLevelsRange(*bitmap, luts.data(), viaBitmap));
    EXPECT_EQ(viaBitmap.low, expected.low);
    EXPECT_EQ(viaBitmap.high, expected.high);
    return settled;
}

// Tables that never decrease: identity, white balance of a picture, and random steps with
// plateaus and jumps (including a channel stuck at one level).
std::vector<Tables> monotoneTables(unsigned seed)
{
    std::vector<Tables> out{Tables(defaultLUTs.begin(), defaultLUTs.end())};
    std::mt19937 random(seed);
    Tables t(LUTS_BYTES);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) t[c * 256 + i] = std::uint8_t(random());
        std::sort(t.begin() + c * 256, t.begin() + c * 256 + 256);
    }
    out.push_back(t);
    std::fill(t.begin() + 256, t.begin() + 512, std::uint8_t(random()));
    out.push_back(t);
    return out;
}

// A pixel from 8-bit levels, in either format.
template <typename Pixel> Pixel pixelOf(int r, int g, int b)
{
    if constexpr (sizeof(Pixel) == 2)
        return Pixel((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    else
        return Pixel(0xFF000000u | unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b));
}

struct Picture
{
    const char* name;
    // Levels of the pixel at (x, y), given a random source.
    std::function<void(int x, int y, std::mt19937& random, int* rgb)> levels;
};

const Picture PICTURES[] = {
    {"noise", [](int, int, std::mt19937& r,
                 int* c) { c[0] = r() % 256, c[1] = r() % 256, c[2] = r() % 256; }},
    {"grey ramp 60..200",
     [](int x, int, std::mt19937&, int* c) { c[0] = c[1] = c[2] = 60 + x % 141; }},
    {"flat grey", [](int, int, std::mt19937&, int* c) { c[0] = c[1] = c[2] = 128; }},
    {"black and white",
     [](int x, int, std::mt19937&, int* c) { c[0] = c[1] = c[2] = x % 2 ? 255 : 0; }},
    {"nearly all white",
     [](int, int, std::mt19937& r, int* c) { c[0] = c[1] = c[2] = r() % 100 ? 255 : r() % 256; }},
    {"dark with a bright tail",
     [](int, int, std::mt19937& r, int* c) {
         c[0] = r() % 20, c[1] = r() % 30, c[2] = r() % 97 ? 5 : 250;
     }},
    // Every pixel the sample looks at is black, all others a mid grey: the guess is wrong.
    {"sample misleads", [](int x, int y, std::mt19937&,
                           int* c) { c[0] = c[1] = c[2] = (x % 8 == 4 && y % 8 == 4) ? 0 : 150; }},
    // The crossing sits far from where a sparse sample puts it.
    {"stripes", [](int x, int y, std::mt19937& r,
                   int* c) { c[0] = c[1] = c[2] = y % 8 == 4 ? 40 + r() % 8 : (x + y) % 240; }},
};

template <typename Pixel> void checkPictures(const Dimension& size)
{
    for (const Picture& picture : PICTURES) {
        std::mt19937 random(7);
        std::vector<Pixel> pixels(std::size_t(size.width) * size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                int c[3];
                picture.levels(x, y, random, c);
                pixels[std::size_t(y) * size.width + x] = pixelOf<Pixel>(c[0], c[1], c[2]);
            }
        for (const Tables& luts : monotoneTables(size.width)) {
            SCOPED_TRACE(std::string(picture.name) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height) +
                         (sizeof(Pixel) == 2 ? " RGB565" : " ARGB8888"));
            countedRangeMatches(size, pixels, luts);
        }
    }
}

} // namespace

// Sizes around the smallest counted picture (65536 pixels) and widths that leave vector tails.
TEST(AutoLevelsCount, SameRangeAsTheHistograms)
{
    for (const Dimension& size : {Dimension(255, 255), Dimension(256, 256), Dimension(1031, 77),
                                  Dimension(65536, 1), Dimension(1, 70001)}) {
        checkPictures<std::uint16_t>(size);
        checkPictures<std::uint32_t>(size);
    }
}

// The last pixels, which the vector loops leave to the plain code, decide the crossing: black
// pixels at the end, one more or one fewer than 5 % of the picture, the rest grey.
TEST(AutoLevelsCount, TheLastPixelsCount)
{
    const int n = 65543; // leaves 7 pixels after whole vector steps of either format
    const Tables identity(defaultLUTs.begin(), defaultLUTs.end());
    for (int extra : {0, 1}) {
        const int dark = n / 20 + extra;
        std::vector<std::uint16_t> rgb565(n, pixelOf<std::uint16_t>(150, 150, 150));
        std::vector<std::uint32_t> argb(n, pixelOf<std::uint32_t>(150, 150, 150));
        std::fill(rgb565.end() - dark, rgb565.end(), 0);
        std::fill(argb.end() - dark, argb.end(), 0xFF000000u);
        EXPECT_TRUE(countedRangeMatches(Dimension(n, 1), rgb565, identity)) << extra;
        EXPECT_TRUE(countedRangeMatches(Dimension(n, 1), argb, identity)) << extra;
    }
}

// Tables that fall somewhere cannot be counted this way; the histograms answer.
TEST(AutoLevelsCount, FallingTablesGoToTheHistograms)
{
    const Dimension size(400, 300);
    const auto rgb565 = TestBitmaps::Random<std::uint16_t>(400, 300, 3);
    const auto argb = TestBitmaps::Random<std::uint32_t>(400, 300, 4);
    Tables negative(LUTS_BYTES);
    for (int i = 0; i < LUTS_BYTES; ++i) negative[i] = std::uint8_t(255 - i % 256);
    EXPECT_FALSE(countedRangeMatches(size, rgb565, negative));
    EXPECT_FALSE(countedRangeMatches(size, argb, negative));
}

// Real photos through identity and white-balance tables: the counts settle every one of them.
TEST(AutoLevelsCount, PhotosSettleByCounting)
{
    REQUIRE_TESTDATA();
    const RealPaths realPaths;
    Osp::Media::Image decoder;
    ASSERT_EQ(decoder.Construct(), 0u);
    for (const std::string& file : TestData::FilesIn("photos")) {
        for (auto format : {Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565,
                            Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888}) {
            SCOPED_TRACE(file + (format == 1 ? " RGB565" : " ARGB8888"));
            std::unique_ptr<Bitmap> photo(decoder.DecodeN(Osp::Base::String(file.c_str()), format));
            ASSERT_NE(photo, nullptr);
            Tables balanced(defaultLUTs.begin(), defaultLUTs.end());
            ASSERT_TRUE(autoWhiteBalance(*photo, balanced.data()));
            const Dimension size(photo->GetWidth(), photo->GetHeight());
            BufferInfo info;
            ASSERT_EQ(photo->Lock(info), 0u);
            const std::size_t n = std::size_t(size.width) * size.height;
            for (const Tables& luts : {Tables(defaultLUTs.begin(), defaultLUTs.end()), balanced}) {
                bool settled;
                if (format == Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565) {
                    const auto* p = static_cast<const std::uint16_t*>(info.pPixels);
                    settled = countedRangeMatches(size, std::vector<std::uint16_t>(p, p + n), luts);
                } else {
                    const auto* p = static_cast<const std::uint32_t*>(info.pPixels);
                    settled = countedRangeMatches(size, std::vector<std::uint32_t>(p, p + n), luts);
                }
                EXPECT_TRUE(settled);
            }
            photo->Unlock();
        }
    }
}
