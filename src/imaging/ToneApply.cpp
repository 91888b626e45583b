// One pass over the pixels per request: the tables, and saturation or grey scale with them.
//
// On a vector path (ToneLoops.h) the vector loops run first: the AVX2 ones take all whole steps
// of 32 pixels and the plain rules below finish the last few, the AVX-512 ones take every
// pixel. On the plain path the plain code runs alone.
// Each plain pass first folds the 3 × 256 tables into what its pixel loop needs, so that the loop
// does only look-ups:
// - RGB565: the result depends on the 16-bit word alone, so a large picture goes through one
//   table of all 65536 words (128 KiB, built from the per-pixel rule; it stays in the second
//   level cache and measures three to ten times faster than per-channel work). Pictures with
//   fewer pixels than the table has words run the per-pixel rule directly.
// - ARGB8888: byte by byte through the tables for applyLUTs; grey scale through tables with
//   the grey weights folded in (77 × 255 + 150 × 255 + 29 × 255 = 65280, so the weighted sum of
//   three levels fits 16 bits); saturation through a 256 × 256 table of the result for each
//   pair of grey and channel level.
#include "imaging/BitmapFrame.h"
#include "imaging/Bitmaps.h"
#include "imaging/Tone.h"
#include "imaging/ToneLoops.h"
#include "platform/graphics/RowBands.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <vector>

namespace LuFunctions {

namespace {

using Osp::Graphics::Dimension;

constexpr std::uint32_t ALPHA_MASK = 0xFF000000u;
constexpr std::uint32_t COLOUR_MASK = 0x00FFFFFFu;
constexpr int GREY_R = 77, GREY_G = 150, GREY_B = 29; // sum 256
constexpr std::size_t WORDS_565 = 65536;

std::size_t pixelCount(const Dimension& size)
{
    assert(size.width >= 0 && size.height >= 0);
    return std::size_t(size.width) * std::size_t(size.height);
}

const std::uint8_t* redLUT(const std::uint8_t* luts)
{
    return luts;
}
const std::uint8_t* greenLUT(const std::uint8_t* luts)
{
    return luts + LUT_ENTRIES;
}
const std::uint8_t* blueLUT(const std::uint8_t* luts)
{
    return luts + 2 * LUT_ENTRIES;
}

// The pixels [0, result) that the vector loop `fast` (given the path's loops) has done, none on
// the plain path.
template <typename Pixel, typename Fast>
std::size_t vectorPrefix(std::size_t n, const Pixel* src, Pixel* dst, Fast fast)
{
    const PixelLoops* loops = pixelLoops();
    return loops != nullptr ? fast(*loops, n, src, dst) : 0;
}

// Runs `rule` (RGB565 word to word) on every pixel: after the vector loop `fast` where there is
// one, else through a table of all words when the picture has more pixels than there are words.
template <typename Rule, typename Fast>
void mapWords565(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst, Rule rule,
                 Fast fast)
{
    const std::size_t n = pixelCount(size);
    if (const PixelLoops* loops = pixelLoops()) {
        for (std::size_t i = fast(*loops, n, src, dst); i < n; ++i) dst[i] = rule(src[i]);
        return;
    }
    if (n < WORDS_565) {
        for (std::size_t i = 0; i < n; ++i) dst[i] = rule(src[i]);
        return;
    }
    std::vector<std::uint16_t> table(WORDS_565);
    for (std::size_t w = 0; w < WORDS_565; ++w) table[w] = rule(std::uint16_t(w));
    for (std::size_t i = 0; i < n; ++i) dst[i] = table[src[i]];
}

// The tables with the grey weights folded in: grey of the looked-up levels in three look-ups.
struct GreyWeights
{
    std::uint16_t r[LUT_ENTRIES], g[LUT_ENTRIES], b[LUT_ENTRIES];
    explicit GreyWeights(const std::uint8_t* luts)
    {
        for (int i = 0; i < LUT_ENTRIES; ++i) {
            r[i] = std::uint16_t(GREY_R * redLUT(luts)[i]);
            g[i] = std::uint16_t(GREY_G * greenLUT(luts)[i]);
            b[i] = std::uint16_t(GREY_B * blueLUT(luts)[i]);
        }
    }
    unsigned grey(unsigned red, unsigned green, unsigned blue) const
    {
        return std::uint16_t(r[red] + g[green] + b[blue]) >> 8;
    }
};

// The saturated level of channel level c over grey y: y + s × (c − y) / 100, the division
// truncating toward zero as C++ integer division does, clamped to 0..255; s ≤ 200 keeps
// s × (c − y) within ±51000. For a pass over at least as many pixels as there are pairs of
// grey and level, all pairs are tabulated first.
class SaturationLevels
{
public:
    SaturationLevels(int s, std::size_t pixels) : mS(s)
    {
        if (pixels < std::size_t(LUT_ENTRIES) * LUT_ENTRIES) return;
        mTable.resize(std::size_t(LUT_ENTRIES) * LUT_ENTRIES);
        for (int y = 0; y < LUT_ENTRIES; ++y)
            for (int c = 0; c < LUT_ENTRIES; ++c)
                mTable[std::size_t(y) * LUT_ENTRIES + c] = std::uint8_t(level(y, c));
    }
    unsigned apply(unsigned y, unsigned c) const
    {
        return mTable.empty() ? level(int(y), int(c)) : mTable[y * LUT_ENTRIES + c];
    }

private:
    unsigned level(int y, int c) const
    {
        return unsigned(std::clamp(y + mS * (c - y) / 100, 0, 255));
    }
    int mS;
    std::vector<std::uint8_t> mTable; // [y × 256 + c] when tabulated
};

// Runs `pass` on bands of the picture's rows that idle cores help with, each band a picture of
// its own, with at least PIXELS_PER_BAND pixels.
constexpr long PIXELS_PER_BAND = 4 * long(WORDS_565);

template <typename Pixel, typename Pass>
void inBands(const Dimension& size, const Pixel* src, Pixel* dst, const Pass& pass)
{
    if (size.width <= 0 || size.height <= 0) return;
    const int minRows = int((PIXELS_PER_BAND + size.width - 1) / size.width);
    Osp::Graphics::ForEachBand(size.height, size.width, minRows, [&](int first, int end) {
        const std::size_t at = std::size_t(first) * std::size_t(size.width);
        pass(Dimension(size.width, end - first), src + at, dst + at);
    });
}

// The passes over all rows of the picture they are given, one band.

void applyLUTsRGB565Rows(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                         const std::uint8_t* luts)
{
    assert(luts != nullptr);
    mapWords565(
        size, src, dst,
        [luts](std::uint16_t p) {
            return pack565(redLUT(luts)[red8Of565(p)], greenLUT(luts)[green8Of565(p)],
                           blueLUT(luts)[blue8Of565(p)]);
        },
        [luts](const PixelLoops& v, std::size_t n, const std::uint16_t* s, std::uint16_t* d) {
            return v.applyLUTs565(n, s, d, luts);
        });
}

// Byte by byte: the alpha byte is neither read nor written.
void applyLUTsARGB8888Rows(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                           const std::uint8_t* luts)
{
    assert(luts != nullptr);
    const std::uint8_t* r = redLUT(luts);
    const std::uint8_t* g = greenLUT(luts);
    const std::uint8_t* b = blueLUT(luts);
    const std::size_t n = pixelCount(size);
    const std::size_t done =
        vectorPrefix(n, src, dst, [luts](const PixelLoops& v, std::size_t m, auto s, auto d) {
            return v.applyLUTs8888(m, s, d, luts);
        });
    const auto* s = reinterpret_cast<const std::uint8_t*>(src);
    auto* d = reinterpret_cast<std::uint8_t*>(dst);
    for (std::size_t i = 4 * done; i < 4 * n; i += 4) {
        const std::uint8_t blue = b[s[i + BLUE_BYTE]];
        const std::uint8_t green = g[s[i + GREEN_BYTE]];
        const std::uint8_t red = r[s[i + RED_BYTE]];
        d[i + BLUE_BYTE] = blue;
        d[i + GREEN_BYTE] = green;
        d[i + RED_BYTE] = red;
    }
}

void saturateRGB565Rows(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                        int saturation, const std::uint8_t* luts)
{
    saturation = std::clamp(saturation, 0, 200);
    if (saturation == NEUTRAL_SATURATION) {
        if (luts != nullptr)
            applyLUTsRGB565Rows(size, src, dst, luts);
        else if (src != dst && pixelCount(size) > 0)
            std::memcpy(dst, src, pixelCount(size) * sizeof *src);
        return;
    }
    const std::uint8_t* t = luts != nullptr ? luts : defaultLUTs.data();
    const GreyWeights w(t);
    // The rule runs once per pixel or once per word, never more often than a table would.
    const SaturationLevels sat(saturation, 0);
    mapWords565(
        size, src, dst,
        [&](std::uint16_t p) {
            const unsigned r = red8Of565(p), g = green8Of565(p), b = blue8Of565(p);
            const unsigned y = w.grey(r, g, b);
            return pack565(std::uint8_t(sat.apply(y, redLUT(t)[r])),
                           std::uint8_t(sat.apply(y, greenLUT(t)[g])),
                           std::uint8_t(sat.apply(y, blueLUT(t)[b])));
        },
        [&](const PixelLoops& v, std::size_t n, const std::uint16_t* s, std::uint16_t* d) {
            return v.saturate565(n, s, d, saturation, t);
        });
}

void saturateARGB8888Rows(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                          int saturation, const std::uint8_t* luts)
{
    saturation = std::clamp(saturation, 0, 200);
    if (saturation == NEUTRAL_SATURATION) {
        if (luts != nullptr)
            applyLUTsARGB8888Rows(size, src, dst, luts);
        else if (src != dst && pixelCount(size) > 0)
            std::memcpy(dst, src, pixelCount(size) * sizeof *src);
        return;
    }
    const std::size_t n = pixelCount(size);
    const std::size_t done =
        vectorPrefix(n, src, dst, [&](const PixelLoops& v, std::size_t m, auto s, auto d) {
            return v.saturate8888(m, s, d, saturation, luts);
        });
    const std::uint8_t* t = luts != nullptr ? luts : defaultLUTs.data();
    const GreyWeights w(t);
    const SaturationLevels sat(saturation, n - done);
    for (std::size_t i = done; i < n; ++i) {
        const std::uint32_t p = src[i];
        const unsigned r = red8Of8888(p), g = green8Of8888(p), b = blue8Of8888(p);
        const unsigned y = w.grey(r, g, b);
        dst[i] = (dst[i] & ALPHA_MASK) | sat.apply(y, redLUT(t)[r]) << 16 |
                 sat.apply(y, greenLUT(t)[g]) << 8 | sat.apply(y, blueLUT(t)[b]);
    }
}

void toGreyScaleRGB565Rows(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                           const std::uint8_t* luts)
{
    const std::uint8_t* t = luts != nullptr ? luts : defaultLUTs.data();
    const GreyWeights w(t);
    mapWords565(
        size, src, dst,
        [&w](std::uint16_t p) {
            const auto y = std::uint8_t(w.grey(red8Of565(p), green8Of565(p), blue8Of565(p)));
            return pack565(y, y, y);
        },
        [t](const PixelLoops& v, std::size_t n, const std::uint16_t* s, std::uint16_t* d) {
            return v.greyScale565(n, s, d, t);
        });
}

void toGreyScaleARGB8888Rows(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                             const std::uint8_t* luts)
{
    const GreyWeights w(luts != nullptr ? luts : defaultLUTs.data());
    const std::size_t n = pixelCount(size);
    const std::size_t done =
        vectorPrefix(n, src, dst, [luts](const PixelLoops& v, std::size_t m, auto s, auto d) {
            return v.greyScale8888(m, s, d, luts);
        });
    for (std::size_t i = done; i < n; ++i) {
        const std::uint32_t p = src[i];
        const std::uint32_t y = w.grey(red8Of8888(p), green8Of8888(p), blue8Of8888(p));
        dst[i] = (dst[i] & ALPHA_MASK) | y * 0x010101u;
    }
}

void toNegativeRGB565Rows(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst)
{
    const std::size_t n = pixelCount(size);
    for (std::size_t i = 0; i < n; ++i) dst[i] = std::uint16_t(~src[i]);
}

void toNegativeARGB8888Rows(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst)
{
    const std::size_t n = pixelCount(size);
    for (std::size_t i = 0; i < n; ++i) dst[i] = (dst[i] & ALPHA_MASK) | (~src[i] & COLOUR_MASK);
}

} // namespace

// The passes work pixel by pixel: bands of rows, each a picture of its own, give the same bits.
// A band is long enough to pay for the tables a plain pass builds first.
void applyLUTsRGB565(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                     const std::uint8_t* luts)
{
    inBands(size, src, dst,
            [luts](const Dimension& d, auto s, auto o) { applyLUTsRGB565Rows(d, s, o, luts); });
}

void applyLUTsARGB8888(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                       const std::uint8_t* luts)
{
    inBands(size, src, dst,
            [luts](const Dimension& d, auto s, auto o) { applyLUTsARGB8888Rows(d, s, o, luts); });
}

void saturateRGB565(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                    int saturation, const std::uint8_t* luts)
{
    inBands(size, src, dst, [=](const Dimension& d, auto s, auto o) {
        saturateRGB565Rows(d, s, o, saturation, luts);
    });
}

void saturateARGB8888(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                      int saturation, const std::uint8_t* luts)
{
    inBands(size, src, dst, [=](const Dimension& d, auto s, auto o) {
        saturateARGB8888Rows(d, s, o, saturation, luts);
    });
}

void toGreyScaleRGB565(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst,
                       const std::uint8_t* luts)
{
    inBands(size, src, dst,
            [luts](const Dimension& d, auto s, auto o) { toGreyScaleRGB565Rows(d, s, o, luts); });
}

void toGreyScaleARGB8888(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst,
                         const std::uint8_t* luts)
{
    inBands(size, src, dst,
            [luts](const Dimension& d, auto s, auto o) { toGreyScaleARGB8888Rows(d, s, o, luts); });
}

void toNegativeRGB565(const Dimension& size, const std::uint16_t* src, std::uint16_t* dst)
{
    inBands(size, src, dst,
            [](const Dimension& d, auto s, auto o) { toNegativeRGB565Rows(d, s, o); });
}

void toNegativeARGB8888(const Dimension& size, const std::uint32_t* src, std::uint32_t* dst)
{
    inBands(size, src, dst,
            [](const Dimension& d, auto s, auto o) { toNegativeARGB8888Rows(d, s, o); });
}

bool toNegativeBmp(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination)
{
    return runOnBitmapPair(
        source, destination,
        [](const Dimension& size, const std::uint16_t* src, std::uint16_t* dst) {
            toNegativeRGB565(size, src, dst);
            return true;
        },
        [](const Dimension& size, const std::uint32_t* src, std::uint32_t* dst) {
            toNegativeARGB8888(size, src, dst);
            return true;
        });
}

} // namespace LuFunctions
