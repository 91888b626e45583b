/*
 * Turns option and record texts into typed values and refuses every other spelling. Each reader
 * works on local values and assigns the caller's output as its last step, so a default set
 * beforehand survives a refusal. The integer reader sits under the box, level and orientation
 * readers, which add their own limits. One table serves both directions of the pixel format names.
 */
#include "cli/ValueParsers.h"

#include "platform/base/String.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace LuCli {

using LuFunctions::LuStdSettings;
using Osp::Base::Collection::QueueT;
using Osp::Graphics::Rectangle;

namespace {

struct NamedFormat
{
    const char* name;
    std::uint8_t format;
};
constexpr NamedFormat kFormats[] = {{"argb8888", 2}, {"rgb565", 1}};

} // namespace

bool parseInt(const std::string& text, int& out)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last || *first == '+') return false;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use: "12x" gives 12 with end short of
    // last, and is refused. A number outside the int range comes back as an error.
    if (error != std::errc() || end != last) return false;
    out = value;
    return true;
}

bool parseBox(const std::string& text, Osp::Graphics::Dimension& out)
{
    // The split is at the first x, so "640x480x2" leaves "480x2" for the height, which parseInt
    // refuses, as it does the empty width of "x480".
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
    constexpr int kLargestSide = 65535;
    if (w < 1 || h < 1 || w > kLargestSide || h > kLargestSide) return false;
    out = Osp::Graphics::Dimension(w, h);
    return true;
}

bool parseByteSize(const std::string& text, std::uint64_t& out)
{
    struct Unit
    {
        char suffix;
        unsigned shift;
    };
    static constexpr Unit kUnits[] = {{'K', 10}, {'M', 20}, {'G', 30}};
    std::string digits = text;
    unsigned shift = 0;
    for (const Unit& u : kUnits)
        if (!digits.empty() && digits.back() == u.suffix) {
            digits.pop_back();
            shift = u.shift;
            break;
        }
    // Nineteen digits stay below 10^19, which fits 64 bits, so the loop below cannot overflow. A
    // lone "K" has no digits left and is refused.
    if (digits.empty() || digits.size() > 19) return false;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    // Checked before shifting, so that no high bits are lost: with G the largest count is 2^34 -
    // 1, since 2^34 shifted by 30 would need a 65th bit.
    if (value == 0 || value > (UINT64_MAX >> shift)) return false;
    out = value << shift;
    return true;
}

bool parseLevel(const std::string& text, int& out)
{
    int value = 0;
    if (!parseInt(text, value) || value < LuFunctions::LEVEL_MIN || value > LuFunctions::LEVEL_MAX)
        return false;
    out = value;
    return true;
}

bool parseBool(const std::string& text, bool& out)
{
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

bool parseFlipRotate(const std::string& text, LuStdSettings::LuRotateFlip& out)
{
    int value = 0;
    if (!parseInt(text, value)) return false;
    // The valid states have a gap at 6 and 7, so a plain range check would not do. The cast is
    // made only for a value that passed.
    if (!LuFunctions::isFlipRotateState(value)) return false;
    out = static_cast<LuStdSettings::LuRotateFlip>(value);
    return true;
}

bool parsePixelFormat(const std::string& text, std::uint8_t& out)
{
    for (const NamedFormat& f : kFormats) {
        if (text == f.name) {
            out = f.format;
            return true;
        }
    }
    return false;
}

const char* pixelFormatName(std::uint8_t format)
{
    for (const NamedFormat& f : kFormats)
        if (f.format == format) return f.name;
    return "?";
}

bool parseOpsText(const std::string& text, QueueT<Rectangle>& out)
{
    // The record's own reader takes any text; a text counts as the writer's when writing what
    // was read gives the same text back.
    const Osp::Base::String given(text.c_str());
    if (given.ToUtf8() != text) return false; // a NUL inside, or text that is not UTF-8
    QueueT<Rectangle> list;
    LuFunctions::nonReversibleFromText(given, list);
    // Each entry is one tap in the editor, so a longer list is no edit anyone made.
    if (list.GetCount() > kMaxOps) return false;
    if (LuFunctions::nonReversibleToText(list) != given) return false;
    // Matching text proves only the spelling. An entry can read and write back alike and still be
    // no edit, such as a crop at a negative x, so each one is checked by its values too.
    for (int i = 0; i < list.GetCount(); ++i) {
        Rectangle r;
        list.GetAt(i, r);
        if (!LuFunctions::isRecordableOp(r)) return false;
    }
    out = list;
    return true;
}

} // namespace LuCli
