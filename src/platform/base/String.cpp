/*
 * Wraps a QString and puts range checks and result codes in front of Qt's own calls. Positions and
 * lengths count 16-bit units, so a character above U+FFFF takes two. Failures are returned
 * directly and do not touch the thread's last result. Bytes come in through DecodeUtf8Bytes and go
 * out through EncodeUtf8Bytes, which have to stay a pair for file names to survive the trip.
 */
#include "platform/base/String.h"

#include "platform/base/QtStrings.h"
#include "platform/base/Utf8Bytes.h"

#include <QHash>
#include <QLocale>

#include <cassert>
#include <cstring>

namespace Osp::Base {

QString ToQString(const String& s)
{
    return s.mText;
}

String FromQString(const QString& s)
{
    String out;
    out.mText = s;
    return out;
}

String::String(const char* utf8)
{
    // Null gives an empty string; a string_view built from it below would be undefined.
    if (!utf8) return;
    const std::u16string text = DecodeUtf8Bytes(utf8);
    mText = QString::fromUtf16(text.data(), qsizetype(text.size()));
}

String::String(const char16_t* text) : mText(text ? QString::fromUtf16(text) : QString()) {}

String::String(char16_t ch) : mText(QChar(ch)) {}

result String::GetCharAt(int index, char16_t& ch) const
{
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    ch = mText.at(index).unicode();
    return E_SUCCESS;
}

char16_t String::operator[](int index) const
{
    // The caller must guarantee the range, since the assert vanishes under NDEBUG; GetCharAt
    // reports a bad index instead.
    assert(index >= 0 && index < GetLength());
    return mText.at(index).unicode();
}

result String::Append(const String& text)
{
    mText.append(text.mText);
    return E_SUCCESS;
}

result String::Append(char16_t ch)
{
    mText.append(QChar(ch));
    return E_SUCCESS;
}

result String::Append(int value)
{
    // The cast picks the long long overload; without it this method would call itself for ever.
    return Append(static_cast<long long>(value));
}

result String::Append(long long value)
{
    mText.append(QString::number(value));
    return E_SUCCESS;
}

result String::Append(double value)
{
    mText.append(QString::number(value, 'g', QLocale::FloatingPointShortest));
    return E_SUCCESS;
}

result String::Insert(const String& text, int index)
{
    // An index equal to the length appends. Beyond that QString::insert would pad the gap with
    // spaces, hence the check.
    if (index < 0 || index > GetLength()) return E_OUT_OF_RANGE;
    mText.insert(index, text.mText);
    return E_SUCCESS;
}

result String::Insert(int value, int index)
{
    return Insert(FromQString(QString::number(value)), index);
}

namespace {

// Turns Qt's -1 for no match into E_OBJ_NOT_FOUND and writes the index in either case.
result found(qsizetype at, int& index)
{
    index = static_cast<int>(at);
    return at < 0 ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

} // namespace

result String::IndexOf(const String& text, int startIndex, int& index) const
{
    // Set before the range check, so a refused startIndex also leaves -1 and not a stale position.
    index = -1;
    // The length itself is allowed, so a scan can resume just past a match at the very end.
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    return found(mText.indexOf(text.mText, startIndex), index);
}

result String::IndexOf(char16_t ch, int startIndex, int& index) const
{
    index = -1;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    return found(mText.indexOf(QChar(ch), startIndex), index);
}

result String::LastIndexOf(const String& text, int startIndex, int& index) const
{
    index = -1;
    // Here startIndex must name an existing unit, so an empty string always gives E_OUT_OF_RANGE.
    // Negative values stop here because Qt would count them from the end.
    if (startIndex < 0 || startIndex >= GetLength()) return E_OUT_OF_RANGE;
    return found(mText.lastIndexOf(text.mText, startIndex), index);
}

result String::LastIndexOf(char16_t ch, int startIndex, int& index) const
{
    index = -1;
    if (startIndex < 0 || startIndex >= GetLength()) return E_OUT_OF_RANGE;
    return found(mText.lastIndexOf(QChar(ch), startIndex), index);
}

result String::SubString(int startIndex, String& out) const
{
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    out.mText = mText.mid(startIndex);
    return E_SUCCESS;
}

result String::SubString(int startIndex, int length, String& out) const
{
    // The length is compared with what remains, because startIndex + length could overflow an int.
    // With 5 units and startIndex 3, a length of 2 passes and 3 fails.
    if (startIndex < 0 || length < 0 || startIndex > GetLength() ||
        length > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    out.mText = mText.mid(startIndex, length);
    return E_SUCCESS;
}

result String::Remove(int startIndex, int count)
{
    if (startIndex < 0 || count < 0 || startIndex > GetLength() || count > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    mText.remove(startIndex, count);
    return E_SUCCESS;
}

result String::Replace(const String& original, const String& replacement)
{
    // Qt would match an empty original around every character and insert the replacement there.
    if (original.IsEmpty()) return E_INVALID_ARG;
    mText.replace(original.mText, replacement.mText);
    return E_SUCCESS;
}

bool String::StartsWith(const String& text, int startIndex) const
{
    if (startIndex < 0 || startIndex > GetLength()) return false;
    return QStringView(mText).mid(startIndex).startsWith(text.mText);
}

bool String::EndsWith(const String& text) const
{
    return mText.endsWith(text.mText);
}

int String::CompareTo(const String& other) const
{
    return QString::compare(mText, other.mText);
}

bool String::Equals(const String& other, bool caseSensitive) const
{
    return QString::compare(mText, other.mText,
                            caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

bool String::Equals(const Object& other) const
{
    auto* s = dynamic_cast<const String*>(&other);
    return s && s->mText == mText;
}

int String::GetHashCode() const
{
    // Agrees with the case-sensitive comparisons only: strings equal under Equals(other, false)
    // may hash differently. The narrowing to int can give a negative value.
    return static_cast<int>(qHash(mText));
}

String& String::operator+=(const String& text)
{
    mText += text.mText;
    return *this;
}

String operator+(const String& a, const String& b)
{
    String out(a);
    out += b;
    return out;
}

std::string String::ToUtf8() const
{
    // The size is passed explicitly, so a null unit inside the text does not cut it short.
    return EncodeUtf8Bytes(std::u16string_view(reinterpret_cast<const char16_t*>(mText.utf16()),
                                               std::size_t(mText.size())));
}

const char16_t* String::GetPointer() const
{
    return reinterpret_cast<const char16_t*>(mText.utf16());
}

} // namespace Osp::Base
