// The separable convolution and the sharpening step written as plainly as possible: a whole
// horizontal pass into the destination, then a vertical pass column by column through a column
// buffer. The library's fast routines must give these bits exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace ConvolutionOracle {

inline int fixedPoint(double w)
{
    return static_cast<int>(w * 1024 + 0.5);
}

// Reflection about the end pixels, repeated for runs shorter than the radius + 1.
inline int reflect(int i, int n)
{
    if (n == 1) return 0;
    while (i < 0 || i >= n) {
        if (i < 0) i = -i;
        if (i >= n) i = 2 * (n - 1) - i;
    }
    return i;
}

struct Rgb565
{
    using Pixel = std::uint16_t;
    static int max(int c) { return c == 1 ? 63 : 31; }
    static int get(Pixel p, int c)
    {
        if (c == 0) return p >> 11;
        if (c == 1) return (p >> 5) & 63;
        return p & 31;
    }
    static Pixel colour(const int v[3]) { return Pixel(v[0] << 11 | v[1] << 5 | v[2]); }
    static Pixel put(const int v[3]) { return colour(v); }
    static Pixel alpha(Pixel) { return 0; }
};

struct Argb8888
{
    using Pixel = std::uint32_t;
    static int max(int) { return 255; }
    static int get(Pixel p, int c) { return (p >> (16 - 8 * c)) & 255; }
    static Pixel colour(const int v[3])
    {
        return Pixel(v[0]) << 16 | Pixel(v[1]) << 8 | Pixel(v[2]);
    }
    static Pixel put(const int v[3]) { return 0xFF000000u | colour(v); }
    static Pixel alpha(Pixel p) { return p & 0xFF000000u; }
};

// One pass along a run of `n` pixels, read and written through `at(k)` (pixel k of the run).
template <typename F, typename At>
void pass(int n, At at, const std::vector<int>& iw, int r, bool makePositive)
{
    std::vector<int> buffer(std::size_t(n + 2 * r) * 3);
    for (int k = -r; k < n + r; ++k)
        for (int c = 0; c < 3; ++c)
            buffer[std::size_t(k + r) * 3 + c] = F::get(at(reflect(k, n)), c);
    for (int k = 0; k < n; ++k) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int t = 0; t <= 2 * r; ++t) sum += iw[t] * buffer[std::size_t(k + t) * 3 + c];
            int value = sum >> 10;
            if (sum < 0) value = makePositive ? -value : 0;
            if (value > F::max(c)) value = F::max(c);
            v[c] = value;
        }
        at(k) = F::put(v);
    }
}

template <typename F>
void separate(int w, int h, const typename F::Pixel* source, typename F::Pixel* destination,
              const double* horizontal, const double* vertical, int r, bool makePositive)
{
    std::vector<int> iw(std::size_t(2 * r + 1));
    for (int t = 0; t <= 2 * r; ++t) iw[t] = fixedPoint(horizontal[t]);
    std::vector<typename F::Pixel> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The row is copied out first, so the destination may be the source.
        for (int x = 0; x < w; ++x) row[x] = source[std::size_t(y) * w + x];
        pass<F>(
            w, [&](int x) -> typename F::Pixel& { return row[x]; }, iw, r, false);
        for (int x = 0; x < w; ++x) destination[std::size_t(y) * w + x] = row[x];
    }
    for (int t = 0; t <= 2 * r; ++t) iw[t] = fixedPoint(vertical[t]);
    std::vector<typename F::Pixel> column(static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) column[y] = destination[std::size_t(y) * w + x];
        pass<F>(
            h, [&](int y) -> typename F::Pixel& { return column[y]; }, iw, r, makePositive);
        for (int y = 0; y < h; ++y) destination[std::size_t(y) * w + x] = column[y];
    }
}

// 3 × source - 2 × blurred per channel, clamped; the blurred alpha stays.
template <typename F>
void unsharpSub(std::size_t count, const typename F::Pixel* source, typename F::Pixel* blurred)
{
    for (std::size_t i = 0; i < count; ++i) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int o = F::get(source[i], c);
            const int b = F::get(blurred[i], c);
            int value = o == b ? o : b + 3 * (o - b);
            if (value < 0) value = 0;
            if (value > F::max(c)) value = F::max(c);
            v[c] = value;
        }
        blurred[i] = typename F::Pixel(F::alpha(blurred[i]) | F::colour(v));
    }
}

} // namespace ConvolutionOracle
