// The AVX2 pixel passes: tables, grey scale and saturation, 32 pixels per step.
//
// Table look-ups use vpshufb, which picks bytes from a 16-byte row by the low four bits of each
// index and gives 0 where the index has bit 7 set. A table of 16 × k entries becomes k rows in
// "difference" form: row 0 holds entries 0..15, row j the entries 16j..16j+15 XOR those of
// row j − 1. Index x looks up row j with x − 16j: rows above x's own come out 0 (the index
// wrapped below 0 has bit 7 set), and the rest XOR-telescope to the entry itself. That serves
// the short tables of RGB565 codes; the 256-entry tables of ARGB8888 levels use pairs of rows
// and a tree of blends (FullTable below).
//
// RGB565: a widened channel is a multiple of 8 (red, blue) or 4 (green), so only 32 or 64
// entries of each table are ever used: the look-ups run on the 5- and 6-bit codes, exactly.
//
// Grey is (77 R + 150 G + 29 B) >> 8 in 16-bit lanes: at most 256 × 255 = 65280, no overflow
// (greySum below).
// Saturation s × (c − y) / 100 truncates toward zero, so it is the sign of c − y times
// s × a / 100 rounded down, a = |c − y| ≤ 255. With s = 100 w + f (w = 0, 1 or 2, f < 100)
// that is w a + a × f / 100 rounded down, so the result is y + w (c − y) plus or minus the
// fraction, and only f / 100 needs a multiply: by 2M with M = ceil(f × 2^15 / 100),
// (a × 2M) >> 16 in 16-bit lanes (2M ≤ 64882). M
// exceeds f × 2^15 / 100 by less than 1, so the product exceeds a × f / 100 by less than
// 255 / 2^15 < 1 / 100; a × f / 100 is a whole number of hundredths, so the excess never
// reaches the next whole number (checked for all s and a).
#include "imaging/ToneAvx2.h"

#include "imaging/Tone.h"
#include "imaging/ToneAvx2Inline.h"

namespace LuFunctions::Avx2 {

namespace {

constexpr std::size_t STEP = 32; // pixels per step, in every pass

// A table of ROWS × 16 entries (ROWS ≤ 8) in difference form, both lanes alike.
template <int ROWS> struct SmallTable
{
    __m256i row[ROWS];
};

template <int ROWS> VERBELO_AVX2 SmallTable<ROWS> smallTable(const std::uint8_t* entries)
{
    SmallTable<ROWS> t;
    __m128i previous = _mm_setzero_si128();
    for (int j = 0; j < ROWS; ++j) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * j));
        t.row[j] = _mm256_broadcastsi128_si256(_mm_xor_si128(row, previous));
        previous = row;
    }
    return t;
}

// Entries of x, every byte of x below ROWS × 16.
template <int ROWS> VERBELO_AVX2 inline __m256i lookUp(const SmallTable<ROWS>& t, __m256i x)
{
    const __m256i sixteen = _mm256_set1_epi8(16);
    __m256i v = _mm256_shuffle_epi8(t.row[0], x);
    for (int j = 1; j < ROWS; ++j) {
        x = _mm256_sub_epi8(x, sixteen);
        v = _mm256_xor_si256(v, _mm256_shuffle_epi8(t.row[j], x));
    }
    return v;
}

// A 256-entry table as 16 rows, both lanes alike; odd rows in difference form (row 2j + 1 XOR
// row 2j). A look-up picks from every row by each byte's low four bits: an even row and its odd
// partner give the entry of their pair, since the odd one is looked up with bit 7 set (so 0)
// where the byte's bit 4 is clear. A tree of blends then chooses among the eight pairs by bits
// 5, 6 and 7, moved up to bit 7, which is what a blend reads. This takes fewer operations,
// and fewer of the blends that compete with the shuffles, than the difference form over all
// rows.
struct FullTable
{
    __m256i row[16];
};

VERBELO_AVX2 FullTable fullTable(const std::uint8_t* entries)
{
    FullTable t;
    for (int j = 0; j < 16; ++j) {
        __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * j));
        if (j % 2 == 1)
            row = _mm_xor_si128(
                row, _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * (j - 1))));
        t.row[j] = _mm256_broadcastsi128_si256(row);
    }
    return t;
}

VERBELO_AVX2 inline __m256i lookUp(const FullTable& t, __m256i x)
{
    const __m256i low = _mm256_and_si256(x, _mm256_set1_epi8(15));
    // The low five bits less 16: the low four stay, and bit 7 is set where bit 4 is clear.
    const __m256i odd =
        _mm256_sub_epi8(_mm256_and_si256(x, _mm256_set1_epi8(31)), _mm256_set1_epi8(16));
    // Doubling moves each byte's bits up by one within the byte (additions run on more of the
    // vector units than shifts do).
    const __m256i bit6 = _mm256_add_epi8(x, x), bit5 = _mm256_add_epi8(bit6, bit6);
    __m256i v[8];
    for (int j = 0; j < 8; ++j)
        v[j] = _mm256_xor_si256(_mm256_shuffle_epi8(t.row[2 * j], low),
                                _mm256_shuffle_epi8(t.row[2 * j + 1], odd));
    for (int j = 0; j < 4; ++j) v[j] = _mm256_blendv_epi8(v[2 * j], v[2 * j + 1], bit5);
    for (int j = 0; j < 2; ++j) v[j] = _mm256_blendv_epi8(v[2 * j], v[2 * j + 1], bit6);
    return _mm256_blendv_epi8(v[0], v[1], x);
}

// Three channels as bytes.
struct Bytes
{
    __m256i r, g, b;
};

// Red beside green and green beside blue in 16-bit lanes (the first in the low byte), in two
// halves: unpacking runs lane by lane, and packing the halves back keeps the order.
struct Pairs
{
    __m256i rg[2], gb[2];
};

VERBELO_AVX2 inline Pairs pairs(const Bytes& c)
{
    return {{_mm256_unpacklo_epi8(c.r, c.g), _mm256_unpackhi_epi8(c.r, c.g)},
            {_mm256_unpacklo_epi8(c.g, c.b), _mm256_unpackhi_epi8(c.g, c.b)}};
}

// Half h of one channel in 16-bit lanes, in the order of the pairs.
VERBELO_AVX2 inline __m256i widen(__m256i bytes, int h)
{
    const __m256i zero = _mm256_setzero_si256();
    return h == 0 ? _mm256_unpacklo_epi8(bytes, zero) : _mm256_unpackhi_epi8(bytes, zero);
}

// The weighted sums 77 R + 150 G + 29 B of half h: vpmaddubsw multiplies bytes by signed byte
// weights and adds pairs, (77 R + 51 G) + (99 G + 29 B), each pair within 128 × 255 = 32640;
// the sum (at most 65280) is taken unsigned.
VERBELO_AVX2 inline __m256i greySum(const Pairs& p, int h)
{
    return _mm256_add_epi16(_mm256_maddubs_epi16(p.rg[h], _mm256_set1_epi16(51 << 8 | 77)),
                            _mm256_maddubs_epi16(p.gb[h], _mm256_set1_epi16(29 << 8 | 99)));
}

// Saturation s = 100 w + f: the fraction f / 100 as 2M; the whole part w is a template
// argument of the loops, so that no step tests it.
struct Saturation
{
    __m256i fraction;
};

VERBELO_AVX2 Saturation saturation(int s)
{
    return {_mm256_set1_epi16(short(2 * ((s % 100 * 32768 + 99) / 100)))};
}

// y + s × (c − y) / 100 truncated toward zero, not yet clamped (−510..765).
template <int WHOLE>
VERBELO_AVX2 inline __m256i saturated(const Saturation& s, __m256i c, __m256i y)
{
    static_assert(WHOLE >= 0 && WHOLE <= 2);
    const __m256i d = _mm256_sub_epi16(c, y);
    const __m256i q = _mm256_sign_epi16(_mm256_mulhi_epu16(_mm256_abs_epi16(d), s.fraction), d);
    const __m256i base = WHOLE == 0 ? y : WHOLE == 1 ? c : _mm256_add_epi16(c, d);
    return _mm256_add_epi16(base, q);
}

// Saturation of all three channels, as bytes (the pack clamps to 0..255).
template <int WHOLE> VERBELO_AVX2 inline Bytes saturated(const Saturation& s, const Bytes& c)
{
    const Pairs p = pairs(c);
    __m256i r[2], g[2], b[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i y = _mm256_srli_epi16(greySum(p, h), 8);
        r[h] = saturated<WHOLE>(s, widen(c.r, h), y);
        g[h] = saturated<WHOLE>(s, widen(c.g, h), y);
        b[h] = saturated<WHOLE>(s, widen(c.b, h), y);
    }
    return {_mm256_packus_epi16(r[0], r[1]), _mm256_packus_epi16(g[0], g[1]),
            _mm256_packus_epi16(b[0], b[1])};
}

// ---- RGB565: two vectors of 16 words; packing to bytes and widening back keep the order.

VERBELO_AVX2 inline Bytes codes565(const std::uint16_t* src)
{
    return {Avx2::codes565<RED>(src), Avx2::codes565<GREEN>(src), Avx2::codes565<BLUE>(src)};
}

// Both bytes of 32 words, side by side in the order the packing gave.
VERBELO_AVX2 inline void storeBytes565(std::uint16_t* dst, __m256i low, __m256i high)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_unpacklo_epi8(low, high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16), _mm256_unpackhi_epi8(low, high));
}

// 16-bit shifts of bytes, keeping to each byte the bits that stay within it.
VERBELO_AVX2 inline __m256i bytesLeft(__m256i v, int bits)
{
    return _mm256_and_si256(_mm256_slli_epi16(v, bits), _mm256_set1_epi8(char(0xFF << bits)));
}
VERBELO_AVX2 inline __m256i bytesRight(__m256i v, int bits)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, bits), _mm256_set1_epi8(char(0xFF >> bits)));
}

// Words from 5-, 6- and 5-bit codes: high byte R5 << 3 | G6 >> 3, low byte G6 << 5 | B5.
VERBELO_AVX2 inline void storeCodes565(std::uint16_t* dst, const Bytes& c)
{
    storeBytes565(dst, _mm256_or_si256(bytesLeft(c.g, 5), c.b),
                  _mm256_or_si256(_mm256_slli_epi16(c.r, 3), bytesRight(c.g, 3)));
}

// Words from 8-bit levels, narrowed by truncation: high byte R8 & 0xF8 | G8 >> 5, low byte
// (G8 & 0x1C) << 3 | B8 >> 3.
VERBELO_AVX2 inline void storeLevels565(std::uint16_t* dst, const Bytes& c)
{
    const __m256i high =
        _mm256_or_si256(_mm256_and_si256(c.r, _mm256_set1_epi8(char(0xF8))), bytesRight(c.g, 5));
    const __m256i low = _mm256_or_si256(
        _mm256_slli_epi16(_mm256_and_si256(c.g, _mm256_set1_epi8(0x1C)), 3), bytesRight(c.b, 3));
    storeBytes565(dst, low, high);
}

// The entries a 5- or 6-bit code meets (code << 3 or << 2), narrowed back when `narrow`.
template <int BITS> void codeEntries(const std::uint8_t* table, bool narrow, std::uint8_t* out)
{
    for (int code = 0; code < 1 << BITS; ++code) {
        const std::uint8_t v = table[code << (8 - BITS)];
        out[code] = narrow ? std::uint8_t(v >> (8 - BITS)) : v;
    }
}

struct Tables565
{
    SmallTable<2> r, b;
    SmallTable<4> g;
};

VERBELO_AVX2 Tables565 tables565(const std::uint8_t* luts, bool narrow)
{
    std::uint8_t r[32], g[64], b[32];
    codeEntries<5>(luts, narrow, r);
    codeEntries<6>(luts + LUT_ENTRIES, narrow, g);
    codeEntries<5>(luts + 2 * LUT_ENTRIES, narrow, b);
    return {smallTable<2>(r), smallTable<2>(b), smallTable<4>(g)};
}

VERBELO_AVX2 inline Bytes lookUp(const Tables565& t, const Bytes& c)
{
    return {lookUp(t.r, c.r), lookUp(t.g, c.g), lookUp(t.b, c.b)};
}

// ---- ARGB8888: four vectors of 8 pixels become planes of 32 bytes per channel and back.
// Within each lane a byte shuffle groups each pixel's bytes by channel, then 32- and 64-bit
// interleaves gather the channel groups of the four vectors. Byte 4k + j of each lane of a
// plane is then pixel j of vector k's half in that lane: the order that interleaving bytes,
// then 16-bit pairs, turns back into pixels.

VERBELO_AVX2 inline __m256i byChannel()
{
    // Byte 4c + k of a lane comes from byte 4k + c.
    return _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5,
                            9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
}

VERBELO_AVX2 inline Bytes planes8888(const std::uint32_t* src)
{
    __m256i v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8 * k)), byChannel());
    const __m256i bg01 = _mm256_unpacklo_epi32(v[0], v[1]);
    const __m256i ra01 = _mm256_unpackhi_epi32(v[0], v[1]);
    const __m256i bg23 = _mm256_unpacklo_epi32(v[2], v[3]);
    const __m256i ra23 = _mm256_unpackhi_epi32(v[2], v[3]);
    return {_mm256_unpacklo_epi64(ra01, ra23), _mm256_unpackhi_epi64(bg01, bg23),
            _mm256_unpacklo_epi64(bg01, bg23)};
}

// Blends the colour bytes of 8 pixels into the destination, which keeps its alpha.
VERBELO_AVX2 inline void storeColours8888(std::uint32_t* dst, __m256i pixels)
{
    auto* out = reinterpret_cast<__m256i*>(dst);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(pixels, _mm256_loadu_si256(out),
                                                _mm256_set1_epi32(int(0xFF000000u))));
}

// Writes the colour bytes.
VERBELO_AVX2 inline void store8888(std::uint32_t* dst, const Bytes& c)
{
    const __m256i bg[2] = {_mm256_unpacklo_epi8(c.b, c.g), _mm256_unpackhi_epi8(c.b, c.g)};
    // Red twice: the second lands on alpha, which the destination keeps.
    const __m256i rr[2] = {_mm256_unpacklo_epi8(c.r, c.r), _mm256_unpackhi_epi8(c.r, c.r)};
    for (int k = 0; k < 4; ++k)
        storeColours8888(dst + 8 * k, (k & 1) ? _mm256_unpackhi_epi16(bg[k >> 1], rr[k >> 1])
                                              : _mm256_unpacklo_epi16(bg[k >> 1], rr[k >> 1]));
}

// Writes a plane of grey levels to the colour bytes, each level three times (a fourth copy
// lands on alpha, which the destination keeps).
VERBELO_AVX2 inline void storeGrey8888(std::uint32_t* dst, __m256i y)
{
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0,
                                            0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    for (int k = 0; k < 4; ++k)
        storeColours8888(
            dst + 8 * k,
            _mm256_shuffle_epi8(y, _mm256_add_epi8(spread, _mm256_set1_epi8(char(4 * k)))));
}

struct Tables8888
{
    FullTable r, g, b;
};

VERBELO_AVX2 Tables8888 tables8888(const std::uint8_t* luts)
{
    return {fullTable(luts), fullTable(luts + LUT_ENTRIES), fullTable(luts + 2 * LUT_ENTRIES)};
}

VERBELO_AVX2 inline Bytes lookUp(const Tables8888& t, const Bytes& c)
{
    return {lookUp(t.r, c.r), lookUp(t.g, c.g), lookUp(t.b, c.b)};
}

VERBELO_AVX2 inline __m256i greyBytes(const Bytes& c)
{
    const Pairs p = pairs(c);
    return _mm256_packus_epi16(_mm256_srli_epi16(greySum(p, 0), 8),
                               _mm256_srli_epi16(greySum(p, 1), 8));
}

std::size_t whole(std::size_t n)
{
    return n - n % STEP;
}

template <int WHOLE>
VERBELO_AVX2 void saturateSteps565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                   const Tables565& t, const Saturation& s)
{
    for (std::size_t i = 0; i < whole(n); i += STEP)
        storeLevels565(dst + i, saturated<WHOLE>(s, lookUp(t, codes565(src + i))));
}

template <int WHOLE, bool TABLES>
VERBELO_AVX2 void saturateSteps8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                    const std::uint8_t* luts, const Saturation& s)
{
    const Tables8888 t = tables8888(TABLES ? luts : defaultLUTs.data());
    for (std::size_t i = 0; i < whole(n); i += STEP) {
        const Bytes c = planes8888(src + i);
        store8888(dst + i, saturated<WHOLE>(s, TABLES ? lookUp(t, c) : c));
    }
}

} // namespace

VERBELO_AVX2 std::size_t applyLUTs565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                      const std::uint8_t* luts)
{
    const Tables565 t = tables565(luts, true);
    for (std::size_t i = 0; i < whole(n); i += STEP)
        storeCodes565(dst + i, lookUp(t, codes565(src + i)));
    return whole(n);
}

// The word of grey y = S >> 8 from the weighted sum S: R5 = B5 = S >> 11, G6 = S >> 10. The
// halves of the pairs hold pixels 0..15 and 16..31.
VERBELO_AVX2 std::size_t greyScale565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                      const std::uint8_t* luts)
{
    const Tables565 t = tables565(luts, false);
    const __m256i red = _mm256_set1_epi16(short(0xF800)), green = _mm256_set1_epi16(0x07E0);
    for (std::size_t i = 0; i < whole(n); i += STEP) {
        const Pairs p = pairs(lookUp(t, codes565(src + i)));
        for (int h = 0; h < 2; ++h) {
            const __m256i s = greySum(p, h);
            const __m256i r = _mm256_and_si256(s, red);
            const __m256i g = _mm256_and_si256(_mm256_srli_epi16(s, 5), green);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16 * h),
                                _mm256_or_si256(_mm256_or_si256(r, _mm256_srli_epi16(r, 11)), g));
        }
    }
    return whole(n);
}

VERBELO_AVX2 std::size_t saturate565(std::size_t n, const std::uint16_t* src, std::uint16_t* dst,
                                     int saturation, const std::uint8_t* luts)
{
    const Tables565 t = tables565(luts, false);
    const Saturation s = Avx2::saturation(saturation);
    using Steps = void (*)(std::size_t, const std::uint16_t*, std::uint16_t*, const Tables565&,
                           const Saturation&);
    const Steps steps[3] = {saturateSteps565<0>, saturateSteps565<1>, saturateSteps565<2>};
    steps[saturation / 100](n, src, dst, t, s);
    return whole(n);
}

VERBELO_AVX2 std::size_t applyLUTs8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                       const std::uint8_t* luts)
{
    const Tables8888 t = tables8888(luts);
    for (std::size_t i = 0; i < whole(n); i += STEP)
        store8888(dst + i, lookUp(t, planes8888(src + i)));
    return whole(n);
}

VERBELO_AVX2 std::size_t greyScale8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                       const std::uint8_t* luts)
{
    const Tables8888 t = tables8888(luts != nullptr ? luts : defaultLUTs.data());
    for (std::size_t i = 0; i < whole(n); i += STEP) {
        const Bytes c = planes8888(src + i);
        storeGrey8888(dst + i, greyBytes(luts != nullptr ? lookUp(t, c) : c));
    }
    return whole(n);
}

VERBELO_AVX2 std::size_t saturate8888(std::size_t n, const std::uint32_t* src, std::uint32_t* dst,
                                      int saturation, const std::uint8_t* luts)
{
    const Saturation s = Avx2::saturation(saturation);
    // One loop per case, so that no step tests the case.
    using Steps = void (*)(std::size_t, const std::uint32_t*, std::uint32_t*, const std::uint8_t*,
                           const Saturation&);
    const Steps steps[3][2] = {{saturateSteps8888<0, false>, saturateSteps8888<0, true>},
                               {saturateSteps8888<1, false>, saturateSteps8888<1, true>},
                               {saturateSteps8888<2, false>, saturateSteps8888<2, true>}};
    steps[saturation / 100][luts != nullptr](n, src, dst, luts, s);
    return whole(n);
}

} // namespace LuFunctions::Avx2
