// Plain versions of the tone and colour pixel routines, written for clarity, not speed: one
// pixel at a time, channels widened and narrowed on the spot, ARGB8888 colours addressed by
// byte position (0 blue, 1 green, 2 red). The fast routines must match them bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ToneOracle {

using Luts = const std::uint8_t*;

struct Rgb
{
    int r, g, b;
};

inline Rgb widen565(std::uint16_t p)
{
    return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3};
}
inline std::uint16_t narrow565(Rgb c)
{
    return std::uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}
inline Rgb bytes8888(std::uint32_t p)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
    return {b[2], b[1], b[0]};
}
// Writes only the colour bytes of `dst`, as the routines do.
inline void store8888(std::uint32_t& dst, Rgb c)
{
    auto* b = reinterpret_cast<std::uint8_t*>(&dst);
    b[2] = std::uint8_t(c.r), b[1] = std::uint8_t(c.g), b[0] = std::uint8_t(c.b);
}
inline Rgb lookUp(Rgb c, Luts luts)
{
    if (luts == nullptr) return c;
    return {luts[c.r], luts[256 + c.g], luts[512 + c.b]};
}
inline int grey(Rgb c)
{
    return (77 * c.r + 150 * c.g + 29 * c.b) >> 8;
}
inline Rgb saturate(Rgb c, int s)
{
    const int y = grey(c);
    auto one = [&](int v) {
        const int out = y + s * (v - y) / 100;
        return out <= 0 ? 0 : out >= 255 ? 255 : out;
    };
    return {one(c.r), one(c.g), one(c.b)};
}

// The routine run on each pixel, in the given format. The pixel is read before it is written.
inline void forEach565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst, auto f)
{
    for (std::size_t i = 0; i < n; ++i) dst[i] = narrow565(f(widen565(src[i])));
}
inline void forEach8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst, auto f)
{
    for (std::size_t i = 0; i < n; ++i) {
        const Rgb c = bytes8888(src[i]);
        store8888(dst[i], f(c));
    }
}

inline auto applyLUTs(Luts luts)
{
    return [=](Rgb c) { return lookUp(c, luts); };
}
inline auto toGrey(Luts luts)
{
    return [=](Rgb c) {
        const int y = grey(lookUp(c, luts));
        return Rgb{y, y, y};
    };
}
// Saturation 100 without tables copies whole words, alpha included.
template <typename Pixel>
void saturation(std::size_t n, const Pixel* src, Pixel* dst, int s, Luts luts)
{
    const auto f = [=](Rgb c) { return saturate(lookUp(c, luts), s); };
    if (s == 100 && luts == nullptr) {
        if (n > 0) std::memmove(dst, src, n * sizeof(Pixel));
    } else if constexpr (sizeof(Pixel) == 2)
        forEach565(n, src, dst, f);
    else
        forEach8888(n, src, dst, f);
}
inline auto negative()
{
    return [](Rgb c) { return Rgb{255 - c.r, 255 - c.g, 255 - c.b}; };
}

// Histograms as three vectors of 256 counters.
using Histograms = std::vector<std::vector<std::uint32_t>>;
template <typename Pixel> Histograms histograms(std::size_t n, const Pixel* px, Luts luts)
{
    Histograms h(3, std::vector<std::uint32_t>(256, 0));
    for (std::size_t i = 0; i < n; ++i) {
        const Rgb c = lookUp(sizeof(Pixel) == 2 ? widen565(std::uint16_t(px[i]))
                                                : bytes8888(std::uint32_t(px[i])),
                             luts);
        ++h[0][c.r], ++h[1][c.g], ++h[2][c.b];
    }
    return h;
}

// Grey world over 8 × 8 blocks in double accumulators, visiting each block's values in order
// and dropping the block at its first clipped value: 255 in ARGB8888, the channel's maximum
// (R5 or B5 31, G6 63) in RGB565.
template <typename Pixel> void whiteBalance(int w, int h, const Pixel* px, std::uint8_t* luts)
{
    const bool is565 = sizeof(Pixel) == 2;
    double sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    for (int by = 0; by < h; by += 8) {
        for (int bx = 0; bx < w; bx += 8) {
            double bs[3] = {0, 0, 0}, bc[3] = {0, 0, 0};
            bool dropped = false;
            for (int y = by; y < std::min(by + 8, h) && !dropped; ++y) {
                for (int x = bx; x < std::min(bx + 8, w) && !dropped; ++x) {
                    const Pixel p = px[std::size_t(y) * w + x];
                    const Rgb c = is565 ? widen565(std::uint16_t(p)) : bytes8888(std::uint32_t(p));
                    const int v[3] = {c.r, c.g, c.b};
                    const int top[3] = {is565 ? 248 : 255, is565 ? 252 : 255, is565 ? 248 : 255};
                    for (int k = 0; k < 3 && !dropped; ++k) {
                        bs[k] += v[k], bc[k] += 1;
                        dropped = v[k] == top[k];
                    }
                }
            }
            if (dropped) continue;
            for (int k = 0; k < 3; ++k) sum[k] += bs[k], count[k] += bc[k];
        }
    }
    if (!(sum[0] > 0) || !(sum[1] > 0) || !(sum[2] > 0)) return;
    const double meanR = sum[0] / count[0], meanG = sum[1] / count[1], meanB = sum[2] / count[2];
    const double gainR = meanG / meanR, gainB = meanG / meanB;
    for (int i = 0; i < 256; ++i) {
        luts[i] = std::uint8_t(std::min(luts[i] * gainR, 255.0) + 0.5);
        luts[512 + i] = std::uint8_t(std::min(luts[512 + i] * gainB, 255.0) + 0.5);
    }
}

} // namespace ToneOracle
