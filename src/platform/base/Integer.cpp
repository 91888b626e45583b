/*
 * Compares boxed ints by value and converts between int and decimal text.
 */
#include "platform/base/Integer.h"

#include <charconv>

namespace Osp::Base {

bool Integer::Equals(const Object& other) const
{
    auto* i = dynamic_cast<const Integer*>(&other);
    return i && i->value == value;
}

result Integer::Parse(const String& text, int& out)
{
    // Decimal digits with one optional sign; from_chars itself refuses a leading '+'.
    std::string s = text.ToUtf8();
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // Once the '+' is skipped, from_chars would still accept a minus, so "+-5" has to be refused
    // here.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-') return E_NUM_FORMAT;
    }
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // For "12x" parsing stops at the x, so end differs from last and the text is refused before
    // out is written.
    if (ec != std::errc() || end != last) return E_NUM_FORMAT;
    out = v;
    return E_SUCCESS;
}

String Integer::ToString(int v)
{
    String s;
    s.Append(v);
    return s;
}

} // namespace Osp::Base
