#include "imaging/Transforms.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

using Osp::Graphics::Dimension;

namespace LuFunctions {

namespace {

// 16-byte vectors of pixel words, built by the compiler for whatever the processor offers.
using Vec16 = std::uint16_t __attribute__((vector_size(16)));
using Vec32 = std::uint32_t __attribute__((vector_size(16)));
using Vec64 = std::uint64_t __attribute__((vector_size(16)));
template <typename T> using VecOf = std::conditional_t<sizeof(T) == 2, Vec16, Vec32>;
template <typename T> constexpr int kLanes = 16 / sizeof(T);

template <typename V> inline V load(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V> inline void store(void* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Vec32 reversed(Vec32 v)
{
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
}
// The word pairs reversed, then the two words of each pair swapped: shifts instead of a
// 16-bit shuffle, which the baseline instruction set lacks.
inline Vec16 reversed(Vec16 v)
{
    const Vec32 pairs = reversed(Vec32(v));
    return Vec16(pairs << 16 | pairs >> 16);
}

// Interleaving halves of two vectors, the steps of a transpose.
inline Vec16 low(Vec16 a, Vec16 b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
inline Vec16 high(Vec16 a, Vec16 b)
{
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
inline Vec32 low(Vec32 a, Vec32 b)
{
    return __builtin_shufflevector(a, b, 0, 4, 1, 5);
}
inline Vec32 high(Vec32 a, Vec32 b)
{
    return __builtin_shufflevector(a, b, 2, 6, 3, 7);
}
inline Vec64 low(Vec64 a, Vec64 b)
{
    return __builtin_shufflevector(a, b, 0, 2);
}
inline Vec64 high(Vec64 a, Vec64 b)
{
    return __builtin_shufflevector(a, b, 1, 3);
}

// Transposes a square block held as one vector per row.
inline void transpose(Vec32 (&m)[4])
{
    const Vec32 t0 = low(m[0], m[1]), t1 = high(m[0], m[1]);
    const Vec32 t2 = low(m[2], m[3]), t3 = high(m[2], m[3]);
    m[0] = Vec32(low(Vec64(t0), Vec64(t2)));
    m[1] = Vec32(high(Vec64(t0), Vec64(t2)));
    m[2] = Vec32(low(Vec64(t1), Vec64(t3)));
    m[3] = Vec32(high(Vec64(t1), Vec64(t3)));
}
inline void transpose(Vec16 (&m)[8])
{
    Vec32 t[8];
    for (int k = 0; k < 4; ++k) {
        t[2 * k] = Vec32(low(m[2 * k], m[2 * k + 1]));
        t[2 * k + 1] = Vec32(high(m[2 * k], m[2 * k + 1]));
    }
    Vec64 u[8];
    for (int k = 0; k < 2; ++k)
        for (int h = 0; h < 2; ++h) {
            u[4 * k + 2 * h] = Vec64(low(t[4 * k + h], t[4 * k + 2 + h]));
            u[4 * k + 2 * h + 1] = Vec64(high(t[4 * k + h], t[4 * k + 2 + h]));
        }
    for (int c = 0; c < 4; ++c) {
        m[2 * c] = Vec16(low(u[c], u[4 + c]));
        m[2 * c + 1] = Vec16(high(u[c], u[4 + c]));
    }
}

// Side of the square tiles of the quarter turns, in blocks: a tile's source and destination
// rows stay in the first-level cache while it is transposed.
constexpr int kTurnTileBlocks = 16;

// Reverses one row. Both ends are read before either is written, so `s` may be `d`.
template <typename T> void flipRow(const T* s, T* d, int width)
{
    using V = VecOf<T>;
    constexpr int B = kLanes<T>;
    int left = 0;
    int right = width;
    for (; right - left >= 2 * B; left += B, right -= B) {
        const V a = load<V>(s + left);
        const V b = load<V>(s + right - B);
        store(d + left, reversed(b));
        store(d + right - B, reversed(a));
    }
    for (; right - left >= 2; ++left, --right) {
        const T a = s[left];
        const T b = s[right - 1];
        d[left] = b;
        d[right - 1] = a;
    }
    if (right - left == 1) d[left] = s[left];
}

// A quarter turn copies source rows into destination columns: `rowOf(j)` is the source row
// that feeds destination column j, `columnOf(i)` the source column that feeds destination
// row i.
struct TurnGeometry
{
    int sourceWidth;
    int sourceHeight;
    bool clockwise;

    int rowOf(int j) const { return clockwise ? sourceHeight - 1 - j : j; }
    int columnOf(int i) const { return clockwise ? i : sourceWidth - 1 - i; }
};

// One full block: B source rows of B pixels each, read as vectors, transposed, and written as
// B destination rows of B pixels.
template <typename T>
inline void turnBlock(const T* source, T* destination, int destinationWidth, const TurnGeometry& g,
                      int i0, int j0)
{
    using V = VecOf<T>;
    constexpr int B = kLanes<T>;
    const int firstColumn = g.clockwise ? g.columnOf(i0) : g.columnOf(i0 + B - 1);
    V block[B];
    for (int r = 0; r < B; ++r)
        block[r] = load<V>(source + std::size_t(g.rowOf(j0 + r)) * g.sourceWidth + firstColumn);
    transpose(block);
    for (int c = 0; c < B; ++c)
        store(destination + std::size_t(i0 + (g.clockwise ? c : B - 1 - c)) * destinationWidth + j0,
              block[c]);
}

// Destination rows [i0, i1), columns [j0, j1), pixel by pixel: the ragged edges of a picture.
template <typename T>
void turnPixels(const T* source, T* destination, int destinationWidth, const TurnGeometry& g,
                int i0, int i1, int j0, int j1)
{
    for (int i = i0; i < i1; ++i) {
        T* row = destination + std::size_t(i) * destinationWidth;
        const int x = g.columnOf(i);
        for (int j = j0; j < j1; ++j) row[j] = source[std::size_t(g.rowOf(j)) * g.sourceWidth + x];
    }
}

template <typename T>
void turn(const Dimension& destinationSize, const T* source, T* destination, bool clockwise)
{
    constexpr int B = kLanes<T>;
    constexpr int Tile = kTurnTileBlocks * B;
    const int dw = destinationSize.width;
    const int dh = destinationSize.height;
    const TurnGeometry g{dh, dw, clockwise};
    const int fullRows = dh - dh % B;
    const int fullColumns = dw - dw % B;
    for (int i0 = 0; i0 < fullRows; i0 += Tile)
        for (int j0 = 0; j0 < fullColumns; j0 += Tile) {
            const int i1 = std::min(i0 + Tile, fullRows);
            const int j1 = std::min(j0 + Tile, fullColumns);
            for (int i = i0; i < i1; i += B)
                for (int j = j0; j < j1; j += B) turnBlock(source, destination, dw, g, i, j);
        }
    turnPixels(source, destination, dw, g, 0, fullRows, fullColumns, dw);
    turnPixels(source, destination, dw, g, fullRows, dh, 0, dw);
}

} // namespace

template <typename T> void flipH(const Dimension& size, const T* source, T* destination)
{
    const std::size_t w = std::size_t(size.width);
    for (int y = 0; y < size.height; ++y) flipRow(source + y * w, destination + y * w, size.width);
}

template <typename T> bool flipV(const Dimension& size, const T* source, T* destination)
{
    const std::size_t w = std::size_t(size.width);
    const std::size_t rowBytes = w * sizeof(T);
    const int h = size.height;
    if (source != destination) {
        // Out of place every row lands once where it belongs; no buffer is needed.
        for (int y = 0; y < h; ++y)
            std::memcpy(destination + (h - 1 - y) * w, source + y * w, rowBytes);
        return true;
    }
    T* buffer = static_cast<T*>(std::malloc(rowBytes));
    if (buffer == nullptr) return false;
    for (int y = 0; y < h / 2; ++y) {
        T* top = destination + y * w;
        T* bottom = destination + (h - 1 - y) * w;
        std::memcpy(buffer, bottom, rowBytes);
        std::memcpy(bottom, top, rowBytes);
        std::memcpy(top, buffer, rowBytes);
    }
    std::free(buffer);
    return true;
}

template <typename T>
void rotate90degCW(const Dimension& destinationSize, const T* source, T* destination)
{
    turn(destinationSize, source, destination, true);
}

template <typename T>
void rotate90degCCW(const Dimension& destinationSize, const T* source, T* destination)
{
    turn(destinationSize, source, destination, false);
}

template void flipH<unsigned short>(const Dimension&, const unsigned short*, unsigned short*);
template void flipH<unsigned int>(const Dimension&, const unsigned int*, unsigned int*);
template bool flipV<unsigned short>(const Dimension&, const unsigned short*, unsigned short*);
template bool flipV<unsigned int>(const Dimension&, const unsigned int*, unsigned int*);
template void rotate90degCW<unsigned short>(const Dimension&, const unsigned short*,
                                            unsigned short*);
template void rotate90degCW<unsigned int>(const Dimension&, const unsigned int*, unsigned int*);
template void rotate90degCCW<unsigned short>(const Dimension&, const unsigned short*,
                                             unsigned short*);
template void rotate90degCCW<unsigned int>(const Dimension&, const unsigned int*, unsigned int*);

} // namespace LuFunctions
