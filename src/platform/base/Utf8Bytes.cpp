/*
 * Converts in one left-to-right pass each way, with no state kept between calls. DecodeUtf8Bytes
 * asks sequenceAt what starts at each position, then writes one unit, a surrogate pair or a single
 * escaped byte. EncodeUtf8Bytes reverses this, sending real text through appendUtf8 and escaped
 * bytes out raw. Both sides rely on the same escape range, so a change to one needs the same
 * change in the other.
 */
#include "platform/base/Utf8Bytes.h"

namespace Osp::Base {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // an escaped byte b is kEscapeBase + b, b >= 0x80

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the valid sequence at `at` and its code point, or 0 when the byte there
// starts none. The second byte's range rules out overlongs, surrogates and values above
// U+10FFFF, as RFC 3629 lays them out.
int sequenceAt(std::string_view bytes, std::size_t at, char32_t& code)
{
    // The caller must pass `at` below bytes.size(), and must ignore `code` when 0 is returned, as
    // it may be half built by then.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        // For example, ED A0 80 would give U+D800, a surrogate, so after ED the second byte stops
        // at 9F.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Keeps the reads below inside the view: E2 82 at the end has two bytes where three are
    // needed.
    if (bytes.size() - at < std::size_t(length)) return 0;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < low || second > high) return 0;
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(b)) return 0;
        // Each continuation adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (b & 0x3F);
    }
    return length;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::u16string DecodeUtf8Bytes(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const int length = sequenceAt(bytes, at, code);
        if (length == 0) {
            out += char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at]));
            // Skips one byte only, so a valid sequence right after a bad byte is still found.
            ++at;
            continue;
        }
        if (code < 0x10000) {
            out += char16_t(code);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        at += std::size_t(length);
    }
    return out;
}

std::string EncodeUtf8Bytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // Pairs must be tested before escapes: U+10080 is D800 DC80, and its second half alone
        // would look like the escaped byte 80.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out += char(unit - kEscapeBase);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace Osp::Base
