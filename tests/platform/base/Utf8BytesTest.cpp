#include "platform/base/Utf8Bytes.h"
#include "platform/base/String.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace Osp::Base;

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char b : bytes)
        out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out;
}

} // namespace

// Each row decodes to its text and encodes back to the same bytes.
TEST(Utf8Bytes, DecodesValidUtf8AndEscapesEveryOtherByte)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"", u""},
        {"dir/pic.jpg", u"dir/pic.jpg"},
        {"n\xc3\xa9", u"n\u00e9"},
        {"\xe2\x82\xac", u"\u20ac"},
        {"\xef\xbf\xbf", u"\uffff"},
        {"\xf0\x9f\x93\xb7", u"\U0001f4f7"},
        {"\xf4\x8f\xbf\xbf", u"\U0010ffff"},
        {"n\xe9.jpg", u"n\xdce9.jpg"},                     // Latin-1
        {"\x80\xbf", u"\xdc80\xdcbf"},                     // stray continuations
        {"\xc3", u"\xdcc3"},                               // truncated at the end
        {"\xe2\x82/", u"\xdce2\xdc82/"},                   // truncated before ASCII
        {"\xf0\x9f\x93", u"\xdcf0\xdc9f\xdc93"},           // four-byte lead, three bytes
        {"\xc0\xaf", u"\xdcc0\xdcaf"},                     // overlong '/'
        {"\xc1\xbf", u"\xdcc1\xdcbf"},                     // overlong DEL
        {"\xe0\x80\xaf", u"\xdce0\xdc80\xdcaf"},           // overlong '/' in three
        {"\xf0\x8f\xbf\xbf", u"\xdcf0\xdc8f\xdcbf\xdcbf"}, // overlong U+FFFF in four
        {"\xed\xa0\x80", u"\xdced\xdca0\xdc80"},           // U+D800 encoded
        {"\xed\xb2\x80", u"\xdced\xdcb2\xdc80"},           // U+DC80, an escape itself
        {"\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"}, // above U+10FFFF
        {"\xf5\x80\xfe\xff", u"\xdcf5\xdc80\xdcfe\xdcff"}, // bytes no sequence uses
        {"\xc3\xa9\xe9\xc3\xa9", u"\u00e9\xdce9\u00e9"},   // valid around invalid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8Bytes(c.bytes), c.text) << hex(c.bytes);
        EXPECT_EQ(EncodeUtf8Bytes(c.text), c.bytes) << hex(c.bytes);
    }
}

TEST(Utf8Bytes, EachByteAboveAsciiAloneIsItsOwnEscape)
{
    for (int b = 0x80; b <= 0xff; ++b) {
        const std::string bytes(1, char(b));
        EXPECT_EQ(DecodeUtf8Bytes(bytes), std::u16string(1, char16_t(0xdc00 + b))) << b;
        EXPECT_EQ(EncodeUtf8Bytes(DecodeUtf8Bytes(bytes)), bytes) << b;
    }
}

// Text that no bytes decode to: a pair is one code point even when its low half looks like
// an escape; other lone surrogates have no bytes of their own.
TEST(Utf8Bytes, EncodesSurrogatesThatNoBytesMake)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"\xd800\xdc80", "\xf0\x90\x82\x80"},         // a pair, U+10080
        {u"\xd800", "\xef\xbf\xbd"},                   // high half at the end
        {u"a\xd800/", "a\xef\xbf\xbd/"},               // high half before ASCII
        {u"\xdc7f", "\xef\xbf\xbd"},                   // low half just below the escapes
        {u"\xdd00", "\xef\xbf\xbd"},                   // low half just above them
        {u"\xdbff\xd800", "\xef\xbf\xbd\xef\xbf\xbd"}, // two high halves
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeUtf8Bytes(c.text), c.bytes) << hex(c.bytes);
}

TEST(String, KeepsTheBytesOfANameThatIsNotUtf8)
{
    std::mt19937 random(13);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += char(byte(random));
    EXPECT_EQ(String(bytes.c_str()).ToUtf8(), bytes);

    // An escaped byte is not the character of the same number.
    const String latin1("n\xe9.jpg");
    EXPECT_EQ(latin1.GetLength(), 6);
    EXPECT_NE(latin1, String(u"n\u00e9.jpg"));
    EXPECT_EQ((latin1 + String(" (1)")).ToUtf8(), "n\xe9.jpg (1)");
}
