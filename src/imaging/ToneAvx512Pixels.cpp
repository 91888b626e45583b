// The AVX-512 pixel passes: tables, grey scale and saturation, 64 pixels per step.
//
// Every pass covers all its pixels. Masked loads and stores (which touch nothing outside the
// mask) make a part step at each end: the first one ends where the destination reaches a
// 64-byte boundary, so that the whole steps store whole cache lines (stores that split lines
// slow a pass down), and the last one takes what remains.
//
// A pass whose step is one long chain of dependent operations runs in stages: while the back
// half of one step runs, the front half of the next and the loads of the one after are already
// issued. Left to itself, the processor overlaps too little of such steps and waits on the
// chain.
//
// Look-ups: vpermi2b picks each of 64 bytes from 128 table bytes in two registers by the low
// seven bits of its index, so a 256-entry table is four registers, two such picks and a blend
// on bit 7. A pick from one register (vpermb) reads only the low six bits, which serves the
// 5- and 6-bit codes of RGB565; a 5-bit table is written twice over so that the sixth bit,
// which holds a neighbour's bit, does not matter. The word forms (vpermw, vpermi2w: low five
// or six bits of each 16-bit index) look RGB565 words up without taking them apart at all.
//
// ARGB8888 is taken apart into planes of 64 bytes per channel, in pixel order: two rounds of
// picking even and odd bytes from pairs of registers. The way back interleaves two planes
// byte by byte, then adds the third, and stores with a mask that leaves the alpha bytes alone.
//
// Grey, 77 R + 150 G + 29 B, runs as (77 R + 51 G) + (99 G + 29 B): vpmaddubsw multiplies
// bytes by signed byte weights and adds pairs into signed 16-bit lanes, and each pair stays
// within 128 × 255 = 32640; the sum (at most 65280) is taken unsigned, then shifted down by 8.
// RGB565 looks the weighted levels of its codes up as words instead, straight from the pixels,
// so that grey does not wait for the planes of levels.
//
// Saturation y + s × (c − y) / 100, truncated toward zero and clamped to 0..255, moves a level
// away from grey (or toward it, for s < 100) by s × a / 100 rounded down, a = |c − y|, and only
// the clamp depends on the direction. So one table of 256 changes, min(s × a / 100, 255), and
// a saturating add or subtract on bytes give the result exactly: a change past 255 clamps the
// same way as the one of 255. Green makes up 150 / 256 of grey, so its distance is at most
// 106 (g − y ≤ g − 150 g / 256 rounded down, y − g ≤ (106 × 255 − 106 g) / 256) and the low
// half of the table serves it.
#include "imaging/ToneAvx512.h"

#include "imaging/Tone.h"

#include <algorithm>
#include <immintrin.h>

#define VERBELO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace LuFunctions::Avx512 {

namespace {

constexpr std::size_t STEP = 64; // pixels per step, in every pass
constexpr int RED = 0, GREEN = 1, BLUE = 2;
constexpr __mmask64 COLOUR_BYTES = 0x7777777777777777; // bytes 0..2 of each ARGB8888 pixel
constexpr std::size_t LINE = 64;                       // bytes of a cache line, and of a register

// 64 bytes, byte i being rule(i).
template <typename Rule> VERBELO_AVX512 __m512i bytes(Rule rule)
{
    alignas(64) std::uint8_t b[64];
    for (int i = 0; i < 64; ++i) b[i] = std::uint8_t(rule(i));
    return _mm512_load_si512(b);
}

VERBELO_AVX512 inline __m512i load(const void* p)
{
    return _mm512_loadu_si512(p);
}

// vpermb and vpmultishiftqb through their zero-masking forms with every lane kept: the plain
// forms pass GCC an undefined source for the unused merge, which it reports as uninitialised.
constexpr __mmask64 ALL = ~__mmask64(0);
VERBELO_AVX512 inline __m512i permute(__m512i index, __m512i table)
{
    return _mm512_maskz_permutexvar_epi8(ALL, index, table);
}
VERBELO_AVX512 inline __m512i multishift(__m512i control, __m512i v)
{
    return _mm512_maskz_multishift_epi64_epi8(ALL, control, v);
}

// mask ? a : b, bit by bit.
VERBELO_AVX512 inline __m512i select(__m512i mask, __m512i a, __m512i b)
{
    return _mm512_ternarylogic_epi32(mask, a, b, 0xCA);
}

// ---- Steps

// The pixels of one step that exist, register by register: all in whole steps, the first
// `count` in a part step. The colour bytes are those of the pixels, for ARGB8888 stores.
template <typename Pixel> struct Present
{
    static constexpr std::size_t LANES = LINE / sizeof(Pixel), REGISTERS = STEP / LANES;
    std::uint64_t lanes[REGISTERS];
    std::uint64_t colours[REGISTERS];

    explicit Present(std::size_t count)
    {
        for (std::size_t k = 0; k < REGISTERS; ++k) {
            const std::size_t c = std::min(count - std::min(count, LANES * k), LANES);
            lanes[k] = (std::uint64_t(1) << c) - 1;
            colours[k] =
                c * 4 >= 64 ? COLOUR_BYTES : COLOUR_BYTES & ((std::uint64_t(1) << 4 * c) - 1);
        }
    }
};

// The pixels are loaded once into a register: the compiler would fold the load into each use,
// and where the source is not aligned as the destination is, every such load splits two cache
// lines.
VERBELO_AVX512 inline __m512i load(const std::uint16_t* p, std::uint64_t lanes)
{
    __m512i v = _mm512_maskz_loadu_epi16(__mmask32(lanes), p);
    asm("" : "+v"(v));
    return v;
}
VERBELO_AVX512 inline __m512i load(const std::uint32_t* p, std::uint64_t lanes)
{
    __m512i v = _mm512_maskz_loadu_epi32(__mmask16(lanes), p);
    asm("" : "+v"(v));
    return v;
}
VERBELO_AVX512 inline void store(std::uint16_t* p, std::uint64_t lanes, __m512i v)
{
    _mm512_mask_storeu_epi16(p, __mmask32(lanes), v);
}

// A pass in stages: pixels(src, present) loads a step, front(pixels) takes it part way and
// back(state, dst, present) finishes and stores it.
template <typename Pass, typename Pixel>
concept Staged = requires(const Pass& pass, const Pixel* src, Pixel* dst, const Present<Pixel>& p)
{
    pass.back(pass.front(pass.pixels(src, p)), dst, p);
};

template <typename Pass, typename Pixel>
VERBELO_AVX512 inline void step(const Pass& pass, const Pixel* src, Pixel* dst,
                                const Present<Pixel>& p)
{
    if constexpr (Staged<Pass, Pixel>)
        pass.back(pass.front(pass.pixels(src, p)), dst, p);
    else
        pass.step(src, dst, p);
}

// Runs the pass on all n pixels: a part step up to the first cache line boundary of the
// destination, whole steps, then a part step with the rest. Returns n.
template <typename Pass, typename Pixel>
VERBELO_AVX512 std::size_t allSteps(const Pass& pass, std::size_t n, const Pixel* src, Pixel* dst)
{
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(dst) % LINE / sizeof(Pixel);
    std::size_t i = std::min(n, offset == 0 ? 0 : LINE / sizeof(Pixel) - offset);
    if (i > 0) step(pass, src, dst, Present<Pixel>(i));
    const Present<Pixel> all(STEP);
    if constexpr (Staged<Pass, Pixel>) {
        if (n - i >= 2 * STEP) {
            auto state = pass.front(pass.pixels(src + i, all));
            auto pixels = pass.pixels(src + i + STEP, all);
            for (; n - i >= 3 * STEP; i += STEP) {
                const auto nextPixels = pass.pixels(src + i + 2 * STEP, all);
                const auto nextState = pass.front(pixels);
                pass.back(state, dst + i, all);
                state = nextState;
                pixels = nextPixels;
            }
            pass.back(state, dst + i, all);
            pass.back(pass.front(pixels), dst + i + STEP, all);
            i += 2 * STEP;
        }
    }
    for (; n - i >= STEP; i += STEP) step(pass, src + i, dst + i, all);
    if (i < n) step(pass, src + i, dst + i, Present<Pixel>(n - i));
    return n;
}

// ---- Look-ups

struct FullTable
{
    __m512i quarter[4];
};

VERBELO_AVX512 FullTable fullTable(const std::uint8_t* entries)
{
    return {{load(entries), load(entries + 64), load(entries + 128), load(entries + 192)}};
}

// Entries 0..127 of x, every byte of x below 128.
VERBELO_AVX512 inline __m512i lookUpLow(const FullTable& t, __m512i x)
{
    return _mm512_permutex2var_epi8(t.quarter[0], x, t.quarter[1]);
}

// Entries 128..255 of x, every byte of x at least 128 (bit 7 is not read).
VERBELO_AVX512 inline __m512i lookUpHigh(const FullTable& t, __m512i x)
{
    return _mm512_permutex2var_epi8(t.quarter[2], x, t.quarter[3]);
}

VERBELO_AVX512 inline __m512i lookUp(const FullTable& t, __m512i x)
{
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), lookUpLow(t, x), lookUpHigh(t, x));
}

// Three channels, as planes of 64 bytes or of 32 words.
struct Channels
{
    __m512i r, g, b;
};

struct Tables8888
{
    FullTable r, g, b;
};

VERBELO_AVX512 Tables8888 tables8888(const std::uint8_t* luts)
{
    return {fullTable(luts), fullTable(luts + LUT_ENTRIES), fullTable(luts + 2 * LUT_ENTRIES)};
}

VERBELO_AVX512 inline Channels lookUp(const Tables8888& t, const Channels& c)
{
    return {lookUp(t.r, c.r), lookUp(t.g, c.g), lookUp(t.b, c.b)};
}

// ---- Moves between pixels and planes, as index vectors built once per pass.

struct Moves
{
    __m512i even, odd; // of two registers: byte 2j (or 2j + 1) for j = 0..63
    __m512i pairs[2];  // of two planes: byte j of each side by side, j = 0..31 (32..63)
    __m512i pixels[4]; // of a pair and a third plane: pixels 16k..16k + 15 as 1 2 3 x
    __m512i greys[4];  // of one plane: pixels 16k..16k + 15 as y y y x
    __m512i codes565;  // of each quadword: green and red codes of its 4 words, see levels565
};

VERBELO_AVX512 Moves moves()
{
    Moves m;
    m.even = bytes([](int i) { return 2 * i; });
    m.odd = bytes([](int i) { return 2 * i + 1; });
    for (int h = 0; h < 2; ++h)
        m.pairs[h] = bytes([h](int i) { return i % 2 * 64 + 32 * h + i / 2; });
    for (int k = 0; k < 4; ++k) {
        // Pixel 16k + j is pixel 16 (k % 2) + j of pair k / 2.
        m.pixels[k] = bytes([k](int i) {
            const int j = i / 4, c = i % 4;
            return c < 2 ? 2 * (16 * (k % 2) + j) + c : 64 + 16 * k + j;
        });
        m.greys[k] = bytes([k](int i) { return 16 * k + i / 4; });
    }
    m.codes565 = bytes([](int i) { return 16 * (i % 8 / 2) + (i % 2 ? 11 : 5); });
    return m;
}

// ---- ARGB8888

using Present8888 = Present<std::uint32_t>;

VERBELO_AVX512 inline Channels planes8888(const Moves& m, const std::uint32_t* src,
                                          const Present8888& p)
{
    __m512i v[4];
    for (int k = 0; k < 4; ++k) v[k] = load(src + 16 * k, p.lanes[k]);
    // Blue and red, green and alpha, of 32 pixels each.
    const __m512i br01 = _mm512_permutex2var_epi8(v[0], m.even, v[1]);
    const __m512i ga01 = _mm512_permutex2var_epi8(v[0], m.odd, v[1]);
    const __m512i br23 = _mm512_permutex2var_epi8(v[2], m.even, v[3]);
    const __m512i ga23 = _mm512_permutex2var_epi8(v[2], m.odd, v[3]);
    return {_mm512_permutex2var_epi8(br01, m.odd, br23),
            _mm512_permutex2var_epi8(ga01, m.even, ga23),
            _mm512_permutex2var_epi8(br01, m.even, br23)};
}

// Writes the colour bytes; the destination keeps its alpha.
VERBELO_AVX512 inline void store8888(const Moves& m, std::uint32_t* dst, const Channels& c,
                                     const Present8888& p)
{
    const __m512i bg[2] = {_mm512_permutex2var_epi8(c.b, m.pairs[0], c.g),
                           _mm512_permutex2var_epi8(c.b, m.pairs[1], c.g)};
    for (int k = 0; k < 4; ++k)
        _mm512_mask_storeu_epi8(dst + 16 * k, p.colours[k],
                                _mm512_permutex2var_epi8(bg[k / 2], m.pixels[k], c.r));
}

VERBELO_AVX512 inline void storeGrey8888(const Moves& m, std::uint32_t* dst, __m512i y,
                                         const Present8888& p)
{
    for (int k = 0; k < 4; ++k)
        _mm512_mask_storeu_epi8(dst + 16 * k, p.colours[k], permute(m.greys[k], y));
}

// ---- Grey and saturation on planes

VERBELO_AVX512 inline __m512i greyHalf(__m512i rg, __m512i gb)
{
    const __m512i rgWeights = _mm512_set1_epi16(51 << 8 | 77);
    const __m512i gbWeights = _mm512_set1_epi16(29 << 8 | 99);
    return _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_maddubs_epi16(rg, rgWeights), _mm512_maddubs_epi16(gb, gbWeights)),
        8);
}

// Unpacking and packing run lane by lane in the same order, so the plane keeps pixel order.
VERBELO_AVX512 inline __m512i greyBytes(const Channels& c)
{
    return _mm512_packus_epi16(
        greyHalf(_mm512_unpacklo_epi8(c.r, c.g), _mm512_unpacklo_epi8(c.g, c.b)),
        greyHalf(_mm512_unpackhi_epi8(c.r, c.g), _mm512_unpackhi_epi8(c.g, c.b)));
}

VERBELO_AVX512 FullTable saturationChanges(int s)
{
    alignas(64) std::uint8_t change[LUT_ENTRIES];
    for (int a = 0; a < LUT_ENTRIES; ++a) change[a] = std::uint8_t(std::min(s * a / 100, 255));
    return fullTable(change);
}

// How far c is from y, and on which side.
struct Distance
{
    __mmask64 above;
    __m512i a;
};

VERBELO_AVX512 inline Distance distance(__m512i c, __m512i y)
{
    const __mmask64 above = _mm512_cmpge_epu8_mask(c, y);
    return {above, _mm512_mask_sub_epi8(_mm512_sub_epi8(y, c), above, c, y)};
}

VERBELO_AVX512 inline __m512i moved(const Distance& d, __m512i y, __m512i change)
{
    return _mm512_mask_adds_epu8(_mm512_subs_epu8(y, change), d.above, y, change);
}

// Distances of 128 or more are rare in photographs, so the high half of the change table is
// read only in a step that has one.
VERBELO_AVX512 inline Channels saturated(const FullTable& changes, const Channels& c, __m512i y)
{
    const Distance r = distance(c.r, y), g = distance(c.g, y), b = distance(c.b, y);
    __m512i changeR = lookUpLow(changes, r.a), changeB = lookUpLow(changes, b.a);
    const __mmask64 farR = _mm512_movepi8_mask(r.a), farB = _mm512_movepi8_mask(b.a);
    if ((farR | farB) != 0) [[unlikely]] {
        changeR = _mm512_mask_blend_epi8(farR, changeR, lookUpHigh(changes, r.a));
        changeB = _mm512_mask_blend_epi8(farB, changeB, lookUpHigh(changes, b.a));
    }
    return {moved(r, y, changeR), moved(g, y, lookUpLow(changes, g.a)), moved(b, y, changeB)};
}

VERBELO_AVX512 inline Channels saturated(const FullTable& changes, const Channels& c)
{
    return saturated(changes, c, greyBytes(c));
}

// ---- RGB565 in 16-bit lanes: a table word per code of each channel, 32 pixels per register.

using Present565 = Present<std::uint16_t>;

struct WordTables565
{
    __m512i r, g[2], b;
};

// Word entry(channel, level) for the level that each code widens to.
template <typename Entry>
VERBELO_AVX512 WordTables565 wordTables565(const std::uint8_t* luts, Entry entry)
{
    alignas(64) std::uint16_t r[32], g[64], b[32];
    for (int code = 0; code < 32; ++code) {
        r[code] = std::uint16_t(entry(RED, luts[code << 3]));
        b[code] = std::uint16_t(entry(BLUE, luts[2 * LUT_ENTRIES + (code << 3)]));
    }
    for (int code = 0; code < 64; ++code)
        g[code] = std::uint16_t(entry(GREEN, luts[LUT_ENTRIES + (code << 2)]));
    return {load(r), {load(g), load(g + 32)}, load(b)};
}

// The table words of 32 RGB565 words: the index bits above the code are not read, so the
// codes need only be shifted down.
VERBELO_AVX512 inline Channels lookUpWords(const WordTables565& t, __m512i v)
{
    return {_mm512_permutexvar_epi16(_mm512_srli_epi16(v, 11), t.r),
            _mm512_permutex2var_epi16(t.g[0], _mm512_srli_epi16(v, 5), t.g[1]),
            _mm512_permutexvar_epi16(v, t.b)};
}

// ---- RGB565 as planes of 8-bit levels, 64 pixels from two registers.

struct LevelTables565
{
    __m512i r, g, b;
};

VERBELO_AVX512 LevelTables565 levelTables565(const std::uint8_t* luts)
{
    const std::uint8_t* g = luts + LUT_ENTRIES;
    const std::uint8_t* b = luts + 2 * LUT_ENTRIES;
    return {bytes([luts](int i) { return luts[(i & 31) << 3]; }),
            bytes([g](int i) { return g[i << 2]; }),
            bytes([b](int i) { return b[(i & 31) << 3]; })};
}

// The 64 words of a step, in two registers.
struct Words565
{
    __m512i v0, v1;
};

VERBELO_AVX512 inline Channels levels565(const LevelTables565& t, const Moves& m, const Words565& w)
{
    // Byte 2k of a quadword takes 8 bits from bit 16k + 5 (the green code of word k, then two
    // bits of red), byte 2k + 1 from bit 16k + 11 (the red code, then bits of the next word).
    const __m512i gr0 = multishift(m.codes565, w.v0);
    const __m512i gr1 = multishift(m.codes565, w.v1);
    // The low bytes hold the blue codes, then a bit of green.
    return {permute(_mm512_permutex2var_epi8(gr0, m.odd, gr1), t.r),
            permute(_mm512_permutex2var_epi8(gr0, m.even, gr1), t.g),
            permute(_mm512_permutex2var_epi8(w.v0, m.even, w.v1), t.b)};
}

// Words from 8-bit levels, narrowed by truncation: high byte R8 & 0xF8 | G8 >> 5, low byte
// (G8 & 0x1C) << 3 | B8 >> 3. The 16-bit shifts bring in bits of the neighbouring byte only
// where the selection does not look.
VERBELO_AVX512 inline void storeLevels565(const Moves& m, std::uint16_t* dst, const Channels& c,
                                          const Present565& p)
{
    const __m512i high = select(_mm512_set1_epi8(char(0xF8)), c.r, _mm512_srli_epi16(c.g, 5));
    const __m512i low =
        select(_mm512_set1_epi8(char(0xE0)), _mm512_slli_epi16(c.g, 3), _mm512_srli_epi16(c.b, 3));
    store(dst, p.lanes[0], _mm512_permutex2var_epi8(low, m.pairs[0], high));
    store(dst + 32, p.lanes[1], _mm512_permutex2var_epi8(low, m.pairs[1], high));
}

// ---- The passes

struct ApplyLUTs565
{
    WordTables565 t;
    VERBELO_AVX512 explicit ApplyLUTs565(const std::uint8_t* luts)
        : t(wordTables565(luts, [](int channel, int level) {
              return channel == RED     ? (level >> 3) << 11
                     : channel == GREEN ? (level >> 2) << 5
                                        : level >> 3;
          }))
    {}
    VERBELO_AVX512 void step(const std::uint16_t* src, std::uint16_t* dst,
                             const Present565& p) const
    {
        for (int k = 0; k < 2; ++k) {
            const Channels c = lookUpWords(t, load(src + 32 * k, p.lanes[k]));
            store(dst + 32 * k, p.lanes[k], _mm512_ternarylogic_epi32(c.r, c.g, c.b, 0xFE));
        }
    }
};

// The weighted levels of each code, 77 R, 150 G and 29 B, and their sum S for 32 words: the
// grey level is its high byte.
VERBELO_AVX512 WordTables565 weightedLevels565(const std::uint8_t* luts)
{
    return wordTables565(luts, [](int channel, int level) {
        return (channel == RED ? 77 : channel == GREEN ? 150 : 29) * level;
    });
}

VERBELO_AVX512 inline __m512i greySum565(const WordTables565& t, __m512i v)
{
    const Channels c = lookUpWords(t, v);
    return _mm512_add_epi16(_mm512_add_epi16(c.r, c.g), c.b);
}

// The sum S of the weighted levels gives the word directly: R5 = B5 = S >> 11, G6 = S >> 10.
struct GreyScale565
{
    WordTables565 t;
    VERBELO_AVX512 explicit GreyScale565(const std::uint8_t* luts) : t(weightedLevels565(luts)) {}
    VERBELO_AVX512 void step(const std::uint16_t* src, std::uint16_t* dst,
                             const Present565& p) const
    {
        const __m512i top = _mm512_set1_epi16(short(0xF800)), bottom = _mm512_set1_epi16(0x001F);
        for (int k = 0; k < 2; ++k) {
            const __m512i s = greySum565(t, load(src + 32 * k, p.lanes[k]));
            const __m512i redGreen = select(top, s, _mm512_srli_epi16(s, 5));
            store(dst + 32 * k, p.lanes[k], select(bottom, _mm512_srli_epi16(s, 11), redGreen));
        }
    }
};

struct Saturate565
{
    Moves m;
    LevelTables565 t;
    WordTables565 weighted;
    FullTable changes;
    VERBELO_AVX512 Saturate565(int saturation, const std::uint8_t* luts)
        : m(moves()), t(levelTables565(luts)), weighted(weightedLevels565(luts)),
          changes(saturationChanges(saturation))
    {}
    struct Front
    {
        Channels levels;
        __m512i grey;
    };
    // In stages: the levels of a step come ahead of its saturation.
    VERBELO_AVX512 Words565 pixels(const std::uint16_t* src, const Present565& p) const
    {
        return {load(src, p.lanes[0]), load(src + 32, p.lanes[1])};
    }
    VERBELO_AVX512 Front front(const Words565& w) const
    {
        return {levels565(t, m, w), _mm512_permutex2var_epi8(greySum565(weighted, w.v0), m.odd,
                                                             greySum565(weighted, w.v1))};
    }
    VERBELO_AVX512 void back(const Front& f, std::uint16_t* dst, const Present565& p) const
    {
        storeLevels565(m, dst, saturated(changes, f.levels, f.grey), p);
    }
};

struct ApplyLUTs8888
{
    Moves m;
    Tables8888 t;
    VERBELO_AVX512 explicit ApplyLUTs8888(const std::uint8_t* luts)
        : m(moves()), t(tables8888(luts))
    {}
    VERBELO_AVX512 void step(const std::uint32_t* src, std::uint32_t* dst,
                             const Present8888& p) const
    {
        store8888(m, dst, lookUp(t, planes8888(m, src, p)), p);
    }
};

// Without tables (null) the levels are the channels themselves.
template <bool TABLES> struct GreyScale8888
{
    Moves m;
    Tables8888 t;
    VERBELO_AVX512 explicit GreyScale8888(const std::uint8_t* luts)
        : m(moves()), t(tables8888(TABLES ? luts : defaultLUTs.data()))
    {}
    VERBELO_AVX512 void step(const std::uint32_t* src, std::uint32_t* dst,
                             const Present8888& p) const
    {
        const Channels c = planes8888(m, src, p);
        storeGrey8888(m, dst, greyBytes(TABLES ? lookUp(t, c) : c), p);
    }
};

template <bool TABLES> struct Saturate8888
{
    Moves m;
    Tables8888 t;
    FullTable changes;
    VERBELO_AVX512 Saturate8888(int saturation, const std::uint8_t* luts)
        : m(moves()), t(tables8888(TABLES ? luts : defaultLUTs.data())),
          changes(saturationChanges(saturation))
    {}
    VERBELO_AVX512 void step(const std::uint32_t* src, std::uint32_t* dst,
                             const Present8888& p) const
    {
        const Channels c = planes8888(m, src, p);
        store8888(m, dst, saturated(changes, TABLES ? lookUp(t, c) : c), p);
    }
};

} // namespace

VERBELO_AVX512 std::size_t applyLUTs565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                        const std::uint8_t* luts)
{
    return allSteps(ApplyLUTs565(luts), n, src, dst);
}

VERBELO_AVX512 std::size_t greyScale565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                        const std::uint8_t* luts)
{
    return allSteps(GreyScale565(luts), n, src, dst);
}

VERBELO_AVX512 std::size_t saturate565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                       int saturation, const std::uint8_t* luts)
{
    return allSteps(Saturate565(saturation, luts), n, src, dst);
}

VERBELO_AVX512 std::size_t applyLUTs8888(std::size_t n, const std::uint32_t* src,
                                         std::uint32_t* dst, const std::uint8_t* luts)
{
    return allSteps(ApplyLUTs8888(luts), n, src, dst);
}

VERBELO_AVX512 std::size_t greyScale8888(std::size_t n, const std::uint32_t* src,
                                         std::uint32_t* dst, const std::uint8_t* luts)
{
    return luts != nullptr ? allSteps(GreyScale8888<true>(luts), n, src, dst)
                           : allSteps(GreyScale8888<false>(luts), n, src, dst);
}

VERBELO_AVX512 std::size_t saturate8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                        int saturation, const std::uint8_t* luts)
{
    return luts != nullptr ? allSteps(Saturate8888<true>(saturation, luts), n, src, dst)
                           : allSteps(Saturate8888<false>(saturation, luts), n, src, dst);
}

} // namespace LuFunctions::Avx512
