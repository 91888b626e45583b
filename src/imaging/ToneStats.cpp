// What the automatic adjustments measure: channel histograms and the grey-world white balance.
// Both read the picture once and do no floating point per pixel.
#include "imaging/Tone.h"

#include "imaging/Bitmaps.h"
#include "imaging/ToneAvx2.h"
#include "imaging/ToneLevels.h"

#include "platform/base/Result.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace LuFunctions {

namespace {

using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

constexpr int BLOCK = 8; // white balance works on blocks of BLOCK × BLOCK pixels

// Counting goes to interleaved copies of each histogram: a run of equal pixels then does not
// wait on its own previous increment. The copies are summed at the end.
constexpr int COPIES = 4;
constexpr std::size_t WORDS_565 = 65536;

// How each format shows its channels: the 8-bit level, whether any channel sits at its
// maximum (the sign of a clipped highlight: 255, or R5 31, G6 63, B5 31 in RGB565), and the
// vector loop over a strip of white-balance blocks.
struct Format565
{
    using Pixel = std::uint16_t;
    static constexpr auto balanceStrip = Avx2::whiteBalanceStrip565;
    static unsigned level(Pixel p, int c)
    {
        return c == 0 ? red8Of565(p) : c == 1 ? green8Of565(p) : blue8Of565(p);
    }
    static bool clipped(Pixel p)
    {
        return (p & 0xF800u) == 0xF800u || (p & 0x07E0u) == 0x07E0u || (p & 0x001Fu) == 0x001Fu;
    }
};

struct Format8888
{
    using Pixel = std::uint32_t;
    static constexpr auto balanceStrip = Avx2::whiteBalanceStrip8888;
    static unsigned level(Pixel p, int c)
    {
        return c == 0 ? red8Of8888(p) : c == 1 ? green8Of8888(p) : blue8Of8888(p);
    }
    static bool clipped(Pixel p)
    {
        return (p & 0xFF0000u) == 0xFF0000u || (p & 0x00FF00u) == 0x00FF00u ||
               (p & 0x0000FFu) == 0x0000FFu;
    }
};

std::size_t pixelCount(const Dimension& size)
{
    assert(size.width >= 0 && size.height >= 0);
    return std::size_t(size.width) * std::size_t(size.height);
}

std::uint32_t** newHistograms()
{
    auto** h = new (std::nothrow) std::uint32_t* [3] {};
    if (h == nullptr) return nullptr;
    for (int c = 0; c < 3; ++c) {
        h[c] = new (std::nothrow) std::uint32_t[LUT_ENTRIES]{};
        if (h[c] == nullptr) {
            deleteHistograms(h);
            return nullptr;
        }
    }
    return h;
}

// Counts the levels as they are, then moves each count to the bin of its level through the
// tables: the same bins as a look-up per pixel, for a fraction of the work.
template <typename F>
std::uint32_t** histograms(const Dimension& size, const typename F::Pixel* pixels,
                           const std::uint8_t* luts)
{
    std::uint32_t** h = newHistograms();
    if (h == nullptr) return nullptr;
    const std::uint8_t* t = luts != nullptr ? luts : defaultLUTs.data();
    const std::size_t n = pixelCount(size);
    if constexpr (sizeof(typename F::Pixel) == 2) {
        // A large RGB565 picture: one count per word, then each word's count to its three bins.
        if (n >= WORDS_565) {
            std::vector<std::uint32_t> words(WORDS_565);
            for (std::size_t i = 0; i < n; ++i) ++words[pixels[i]];
            for (std::size_t w = 0; w < WORDS_565; ++w)
                for (int c = 0; c < 3; ++c)
                    h[c][t[c * LUT_ENTRIES + F::level(std::uint16_t(w), c)]] += words[w];
            return h;
        }
    }
    std::vector<std::uint32_t> counts(3 * COPIES * LUT_ENTRIES);
    std::uint32_t* r = counts.data();
    std::uint32_t* g = r + COPIES * LUT_ENTRIES;
    std::uint32_t* b = g + COPIES * LUT_ENTRIES;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t copy = (i % COPIES) * LUT_ENTRIES;
        const auto p = pixels[i];
        ++r[copy + F::level(p, 0)];
        ++g[copy + F::level(p, 1)];
        ++b[copy + F::level(p, 2)];
    }
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t* copies = counts.data() + c * COPIES * LUT_ENTRIES;
        for (int v = 0; v < LUT_ENTRIES; ++v) {
            std::uint32_t sum = 0;
            for (int k = 0; k < COPIES; ++k) sum += copies[k * LUT_ENTRIES + v];
            h[c][t[c * LUT_ENTRIES + v]] += sum;
        }
    }
    return h;
}

// Grey world over the blocks that hold no clipped channel. Sums are integers: 32 bits per
// block (64 × 255 at most), 64 bits overall. Any picture the layer can hold sums to far below
// 2^53, so these are the exact values that adding the blocks in double precision gives, in
// any order.
template <typename F>
void whiteBalance(const Dimension& size, const typename F::Pixel* pixels, std::uint8_t* luts)
{
    struct Block
    {
        std::uint32_t sum[3];
        bool clipped;
    };
    const int w = size.width, h = size.height;
    const int blocksAcross = (w + BLOCK - 1) / BLOCK;
    std::vector<Block> strip(std::size_t(std::max(blocksAcross, 0)));
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint64_t count = 0;
    for (int by = 0; by < h; by += BLOCK) {
        const int rows = std::min(BLOCK, h - by);
        const typename F::Pixel* top = pixels + std::size_t(by) * std::size_t(w);
        // The vector loop takes whole blocks from the left, the plain one the rest.
        const int first =
            Avx2::available() ? F::balanceStrip(top, std::size_t(w), rows, sum, count) : 0;
        std::fill(strip.begin(), strip.end(), Block{{0, 0, 0}, false});
        for (int y = by; y < by + rows; ++y) {
            const typename F::Pixel* row = pixels + std::size_t(y) * std::size_t(w);
            for (int bx = first; bx < blocksAcross; ++bx) {
                Block& block = strip[bx];
                const int x1 = std::min(bx * BLOCK + BLOCK, w);
                for (int x = bx * BLOCK; x < x1; ++x) {
                    const auto p = row[x];
                    for (int c = 0; c < 3; ++c) block.sum[c] += F::level(p, c);
                    block.clipped |= F::clipped(p);
                }
            }
        }
        for (int bx = first; bx < blocksAcross; ++bx) {
            if (strip[bx].clipped) continue;
            for (int c = 0; c < 3; ++c) sum[c] += strip[bx].sum[c];
            count += std::uint64_t(rows) * std::uint64_t(std::min(BLOCK, w - bx * BLOCK));
        }
    }
    if (sum[0] == 0 || sum[1] == 0 || sum[2] == 0) return;
    const double meanR = double(sum[0]) / double(count);
    const double meanG = double(sum[1]) / double(count);
    const double meanB = double(sum[2]) / double(count);
    const double gainR = meanG / meanR;
    const double gainB = meanG / meanB;
    std::uint8_t* red = luts;
    std::uint8_t* blue = luts + 2 * LUT_ENTRIES;
    for (int i = 0; i < LUT_ENTRIES; ++i) {
        red[i] = std::uint8_t(std::min(red[i] * gainR, 255.0) + 0.5);
        blue[i] = std::uint8_t(std::min(blue[i] * gainB, 255.0) + 0.5);
    }
}

// Locking only reads the pixels; the picture itself is not changed.
template <typename Run> bool withPixels(const Bitmap& picture, Run run)
{
    Bitmap& bitmap = const_cast<Bitmap&>(picture);
    BufferInfo info;
    if (bitmap.Lock(info, -1) != Osp::Base::E_SUCCESS) return false;
    const Dimension size(picture.GetWidth(), picture.GetHeight());
    bool known = true;
    switch (picture.GetPixelColorFormat()) {
    case Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565:
        run(size, static_cast<const std::uint16_t*>(info.pPixels));
        break;
    case Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888:
        run(size, static_cast<const std::uint32_t*>(info.pPixels));
        break;
    default:
        known = false;
    }
    return bitmap.Unlock() == Osp::Base::E_SUCCESS && known;
}

} // namespace

std::uint32_t** getHistograms256RGB565(const Dimension& size, const std::uint16_t* pixels,
                                       const std::uint8_t* luts)
{
    return histograms<Format565>(size, pixels, luts);
}

std::uint32_t** getHistograms256ARGB8888(const Dimension& size, const std::uint32_t* pixels,
                                         const std::uint8_t* luts)
{
    return histograms<Format8888>(size, pixels, luts);
}

std::uint32_t** getHistograms256(const Bitmap& picture, const std::uint8_t* luts)
{
    std::uint32_t** h = nullptr;
    const bool ok = withPixels(picture, [&](const Dimension& size, const auto* pixels) {
        if constexpr (sizeof *pixels == 2)
            h = getHistograms256RGB565(size, pixels, luts);
        else
            h = getHistograms256ARGB8888(size, pixels, luts);
    });
    if (ok) return h;
    deleteHistograms(h);
    return nullptr;
}

bool Levels::findAutoLevelsRange(const Bitmap& picture, const std::uint8_t* luts, LevelRange& range)
{
    LevelRange found;
    bool known = false;
    const bool ok = withPixels(picture, [&](const Dimension& size, const auto* pixels) {
        std::uint32_t** h = nullptr;
        if constexpr (sizeof *pixels == 2) {
            known = findAutoLevelsRange565(size, pixels, luts, found);
            if (!known) h = getHistograms256RGB565(size, pixels, luts);
        } else {
            known = findAutoLevelsRange8888(size, pixels, luts, found);
            if (!known) h = getHistograms256ARGB8888(size, pixels, luts);
        }
        if (h == nullptr) return;
        found = getAutoLevelsRange(h, size);
        known = true;
        deleteHistograms(h);
    });
    if (!ok || !known) return false;
    range = found;
    return true;
}

void deleteHistograms(std::uint32_t** histograms)
{
    if (histograms == nullptr) return;
    for (int c = 0; c < 3; ++c) delete[] histograms[c];
    delete[] histograms;
}

void autoWhiteBalance565(const Dimension& size, const std::uint16_t* pixels, std::uint8_t* luts)
{
    whiteBalance<Format565>(size, pixels, luts);
}

void autoWhiteBalance8888(const Dimension& size, const std::uint32_t* pixels, std::uint8_t* luts)
{
    whiteBalance<Format8888>(size, pixels, luts);
}

bool autoWhiteBalance(const Bitmap& picture, std::uint8_t* luts)
{
    if (luts == nullptr) return false;
    return withPixels(picture, [&](const Dimension& size, const auto* pixels) {
        if constexpr (sizeof *pixels == 2)
            autoWhiteBalance565(size, pixels, luts);
        else
            autoWhiteBalance8888(size, pixels, luts);
    });
}

} // namespace LuFunctions
