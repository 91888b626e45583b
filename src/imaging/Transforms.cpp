#include "imaging/Transforms.h"

#include "platform/base/VectorPath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// The hot loops are bodies that are always inlined, built for the baseline and, on x86-64, for
// AVX2 too, picked at run time by the processor (not by loader resolvers: those run before the
// sanitizers are set up). Both move the same words to the same places.
#define LU_INLINE [[gnu::always_inline]] inline
#if defined(__x86_64__) && defined(__GNUC__)
#define LU_AVX2_BUILD 1
// Written after LU_INLINE: clang takes no standard attribute after a GNU one.
#define LU_AVX2 __attribute__((target("avx2")))
#else
#define LU_AVX2_BUILD 0
#endif

#if LU_AVX2_BUILD
#include <immintrin.h>
#endif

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

// The quarter turns work in tiles that span kTurnTileSourceBytes of each source row they read
// and kTurnTileDestinationBytes of each destination row they write. A tile's lines stay in the
// first-level cache while it is transposed; the wider source span reads more of each page
// before the walk leaves it.
constexpr int kTurnTileSourceBytes = 256;
constexpr int kTurnTileDestinationBytes = 128;
// Bytes in a cache line.
constexpr std::size_t kLineBytes = 64;
// Destinations this large outgrow the share of the last-level cache a core can count on, so
// the 32-bit turns on AVX2 write them straight to memory, which also saves reading each line
// before it is written.
constexpr std::size_t kStreamingBytes = std::size_t(8) << 20;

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

    // A square block of `side` destination rows from i0 and columns from j0 is fed by
    // `side` source rows, read from the block's first source column and taken `sourceStep`
    // words apart, that land as its destination rows, `destinationStep` words apart.
    std::ptrdiff_t sourceStep() const { return clockwise ? -sourceWidth : sourceWidth; }
    std::ptrdiff_t destinationStep() const { return clockwise ? sourceHeight : -sourceHeight; }
    std::size_t blockSource(int i0, int j0, int side) const
    {
        const int column = clockwise ? columnOf(i0) : columnOf(i0 + side - 1);
        return std::size_t(rowOf(j0)) * sourceWidth + column;
    }
    std::size_t blockDestination(int i0, int j0, int side) const
    {
        return std::size_t(clockwise ? i0 : i0 + side - 1) * sourceHeight + j0;
    }
};

// A block copier transposes one square of kSide × kSide words: row r read from s + r × ss
// becomes column r of the rows written at d + c × ds.
template <typename T> struct BaselineBlocks
{
    static constexpr int kSide = kLanes<T>;

    LU_INLINE static void copy(const T* s, std::ptrdiff_t ss, T* d, std::ptrdiff_t ds)
    {
        using V = VecOf<T>;
        V block[kSide];
        for (int r = 0; r < kSide; ++r) block[r] = load<V>(s + r * ss);
        transpose(block);
        for (int c = 0; c < kSide; ++c) store(d + c * ds, block[c]);
    }
};

// Destination rows [i0, i1), columns [j0, j1), pixel by pixel: the ragged edges of a picture.
template <typename T>
void turnPixels(const T* source, T* destination, const TurnGeometry& g, int i0, int i1, int j0,
                int j1)
{
    const int dw = g.sourceHeight;
    for (int i = i0; i < i1; ++i) {
        T* row = destination + std::size_t(i) * dw;
        const int x = g.columnOf(i);
        for (int j = j0; j < j1; ++j) row[j] = source[std::size_t(g.rowOf(j)) * g.sourceWidth + x];
    }
}

// Every whole block of destination rows [0, rows) and columns [firstColumn, endColumn), both
// spans multiples of the block side, tile by tile: a tile's source and destination rows stay in the
// first-level cache while its blocks are transposed, and each block row of a tile writes its
// destination rows from left to right. Built once per instruction set, so that its block copier is
// inlined.
#define LU_TURN_TILES(Attributes)                                                                  \
    template <typename Blocks, typename T>                                                         \
    Attributes static void turn(const T* source, T* destination, const TurnGeometry& g, int rows,  \
                                int firstColumn, int endColumn)                                    \
    {                                                                                              \
        constexpr int B = Blocks::kSide;                                                           \
        constexpr int TileRows = kTurnTileSourceBytes / sizeof(T);                                 \
        constexpr int TileColumns = kTurnTileDestinationBytes / sizeof(T);                         \
        static_assert(TileRows % B == 0 && TileColumns % B == 0);                                  \
        const std::ptrdiff_t ss = g.sourceStep();                                                  \
        const std::ptrdiff_t ds = g.destinationStep();                                             \
        for (int i0 = 0; i0 < rows; i0 += TileRows)                                                \
            for (int j0 = firstColumn; j0 < endColumn; j0 += TileColumns) {                        \
                const int i1 = std::min(i0 + TileRows, rows);                                      \
                const int j1 = std::min(j0 + TileColumns, endColumn);                              \
                for (int i = i0; i < i1; i += B)                                                   \
                    for (int j = j0; j < j1; j += B)                                               \
                        Blocks::copy(source + g.blockSource(i, j, B), ss,                          \
                                     destination + g.blockDestination(i, j, B), ds);               \
            }                                                                                      \
    }

struct BaselineTiles
{
    LU_TURN_TILES()
};

#if LU_AVX2_BUILD

template <typename T> LU_INLINE LU_AVX2 __m256i interleaveLow(__m256i a, __m256i b)
{
    if constexpr (sizeof(T) == 2)
        return _mm256_unpacklo_epi16(a, b);
    else
        return _mm256_unpacklo_epi32(a, b);
}
template <typename T> LU_INLINE LU_AVX2 __m256i interleaveHigh(__m256i a, __m256i b)
{
    if constexpr (sizeof(T) == 2)
        return _mm256_unpackhi_epi16(a, b);
    else
        return _mm256_unpackhi_epi32(a, b);
}

// Transposes the two 128-bit lanes of N rows (N words to a lane) each on its own: interleaving
// row k with row k + N/2, log2 N times over, is a transpose.
template <typename T> LU_INLINE LU_AVX2 void transposeLanes(__m256i (&m)[kLanes<T>])
{
    constexpr int N = kLanes<T>;
    for (int round = 1; round < N; round *= 2) {
        __m256i t[N];
        for (int k = 0; k < N / 2; ++k) {
            t[2 * k] = interleaveLow<T>(m[k], m[k + N / 2]);
            t[2 * k + 1] = interleaveHigh<T>(m[k], m[k + N / 2]);
        }
        for (int k = 0; k < N; ++k) m[k] = t[k];
    }
}

// Blocks of 2N × 2N words as four N × N quarters. Each vector holds one row of a top quarter
// in its low lane and the same row of the quarter below in its high lane, so the transposed
// lanes are whole destination rows: the left quarters give rows 0..N-1, the right ones the rest.
// Streaming stores go straight to memory without reading each line first; they need 32-byte
// aligned rows.
template <typename T, bool Streaming> struct Avx2Blocks
{
    static constexpr int N = kLanes<T>;
    static constexpr int kSide = 2 * N;

    LU_INLINE LU_AVX2 static void copy(const T* s, std::ptrdiff_t ss, T* d, std::ptrdiff_t ds)
    {
        for (int half = 0; half < 2; ++half) {
            __m256i m[N];
            for (int r = 0; r < N; ++r) {
                const T* top = s + r * ss + half * N;
                const T* bottom = top + N * ss;
                m[r] = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)), 1);
            }
            transposeLanes<T>(m);
            for (int c = 0; c < N; ++c) {
                auto* row = reinterpret_cast<__m256i*>(d + (half * N + c) * ds);
                if constexpr (Streaming)
                    _mm256_stream_si256(row, m[c]);
                else
                    _mm256_storeu_si256(row, m[c]);
            }
        }
    }
};

struct Avx2Tiles
{
    LU_TURN_TILES(LU_AVX2)
};

// Streaming stores are ordered after everything else only by a fence, so other threads see the
// picture complete once the turn returns.
template <typename T>
LU_AVX2 void streamTurn(const T* source, T* destination, const TurnGeometry& g, int rows,
                        int firstColumn, int endColumn)
{
    Avx2Tiles::turn<Avx2Blocks<T, true>, T>(source, destination, g, rows, firstColumn, endColumn);
    _mm_sfence();
}

bool hasAvx2()
{
    return Osp::Base::CurrentVectorPath() >= Osp::Base::VectorPath::Avx2;
}

#endif

// The block routine for this processor and picture, with its block side.
template <typename T> struct TurnBlocks
{
    void (*turn)(const T*, T*, const TurnGeometry&, int, int, int);
    int side;
};

template <typename T> TurnBlocks<T> turnBlocksFor(std::size_t destinationBytes, bool alignedRows)
{
#if LU_AVX2_BUILD
    if (hasAvx2()) {
        constexpr int side = Avx2Blocks<T, false>::kSide;
        // 16-bit blocks leave too many destination lines half written at once for streaming.
        if (sizeof(T) == 4 && alignedRows && destinationBytes >= kStreamingBytes)
            return {streamTurn<T>, side};
        return {Avx2Tiles::turn<Avx2Blocks<T, false>, T>, side};
    }
#else
    (void)destinationBytes;
    (void)alignedRows;
#endif
    return {BaselineTiles::turn<BaselineBlocks<T>, T>, BaselineBlocks<T>::kSide};
}

template <typename T>
void turn(const Dimension& destinationSize, const T* source, T* destination, bool clockwise)
{
    const int dw = destinationSize.width;
    const int dh = destinationSize.height;
    const TurnGeometry g{dh, dw, clockwise};
    // When every destination row starts at the same place in a line, the blocks begin at the
    // first line boundary, so that no block store splits a line; the columns before it are
    // turned pixel by pixel.
    const bool alignedRows = std::size_t(dw) * sizeof(T) % kLineBytes == 0;
    const int firstColumn =
        alignedRows ? std::min<int>(dw, (kLineBytes - std::uintptr_t(destination) % kLineBytes) %
                                            kLineBytes / sizeof(T))
                    : 0;
    const TurnBlocks<T> blocks = turnBlocksFor<T>(std::size_t(dw) * dh * sizeof(T), alignedRows);
    const int fullRows = dh - dh % blocks.side;
    const int endColumn = firstColumn + (dw - firstColumn) / blocks.side * blocks.side;
    blocks.turn(source, destination, g, fullRows, firstColumn, endColumn);
    turnPixels(source, destination, g, 0, fullRows, 0, firstColumn);
    turnPixels(source, destination, g, 0, fullRows, endColumn, dw);
    turnPixels(source, destination, g, fullRows, dh, 0, dw);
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
