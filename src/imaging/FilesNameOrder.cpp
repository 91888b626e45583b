/*
 * Sorts names so that digit runs compare as numbers and letters compare without regard to case:
 * "img9" comes before "IMG10". sortNamesForPeople collects the list's pointers, sorts them through
 * compareForPeople and writes them back to the same list. Names that look equal this way fall back
 * to an exact comparison.
 */
#include "imaging/Files.h"

#include <algorithm>
#include <cwctype>
#include <vector>

using Osp::Base::String;

namespace LuFunctions {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t folded(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

// Negative, zero or positive as `a` comes before, beside or after `b`.
int compareForPeople(const String& a, const String& b)
{
    const int na = a.GetLength(), nb = b.GetLength();
    int i = 0, j = 0;
    while (i < na && j < nb) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros do not change a number; then the longer run is the larger one.
            while (i < na && a[i] == u'0') ++i;
            while (j < nb && b[j] == u'0') ++j;
            int ei = i, ej = j;
            while (ei < na && isDigit(a[ei])) ++ei;
            while (ej < nb && isDigit(b[ej])) ++ej;
            // Comparing run lengths avoids converting to an integer, so no digit run is too long:
            // 9 against 10 gives 1 − 2, negative.
            if (ei - i != ej - j) return (ei - i) - (ej - j);
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j]) return a[i] - b[j];
            continue;
        }
        const char16_t ca = folded(a[i]), cb = folded(b[j]);
        if (ca != cb) return ca - cb;
        ++i;
        ++j;
    }
    if ((na - i) != (nb - j)) return (na - i) - (nb - j);
    // Reached by pairs such as "a01" and "A1", which differ only in leading zeros or case.
    return a.CompareTo(b);
}

} // namespace

void sortNamesForPeople(NameList& names)
{
    std::vector<const String*> items;
    for (int i = 0; i < names.GetCount(); ++i) {
        const String* s = nullptr;
        names.GetAt(i, s);
        items.push_back(s);
    }
    std::stable_sort(items.begin(), items.end(), [](const String* a, const String* b) {
        // Two nulls give false both ways, as the sort's strict ordering requires.
        if (!a || !b) return a != nullptr && b == nullptr; // nulls last
        return compareForPeople(*a, *b) < 0;
    });
    for (int i = 0; i < int(items.size()); ++i) names.SetAt(items[i], i);
}

} // namespace LuFunctions
