// The platform's string: 16-bit characters, value semantics.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"

#include <QString>
#include <string>

namespace Osp::Base {

class String : public Object
{
public:
    String() = default;
    // UTF-8 as the platform reads it; bytes that are not UTF-8 are kept (see Utf8Bytes.h), so
    // a file name survives the trip through a String to the file system unchanged.
    String(const char* utf8);     // NOLINT: literals convert as they do on the platform
    String(const char16_t* text); // NOLINT
    String(char16_t ch);          // NOLINT
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    ~String() override = default;

    int GetLength() const { return static_cast<int>(mText.size()); }
    bool IsEmpty() const { return mText.isEmpty(); }
    void Clear() { mText.clear(); }

    // Index out of range: E_OUT_OF_RANGE and the output unchanged.
    result GetCharAt(int index, char16_t& ch) const;
    char16_t operator[](int index) const; // asserts the index

    result Append(const String& text);
    result Append(char16_t ch);
    result Append(int value);
    result Append(long long value);
    result Append(double value); // shortest text that reads back as the same double

    // Index 0..length; anything else is E_OUT_OF_RANGE.
    result Insert(const String& text, int index);
    result Insert(int value, int index);

    // Forward search from startIndex; not found is E_OBJ_NOT_FOUND with index -1.
    result IndexOf(const String& text, int startIndex, int& index) const;
    result IndexOf(char16_t ch, int startIndex, int& index) const;
    // Backward search: the last match that starts at or before startIndex.
    result LastIndexOf(const String& text, int startIndex, int& index) const;
    result LastIndexOf(char16_t ch, int startIndex, int& index) const;

    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;
    result Remove(int startIndex, int count);
    result Replace(const String& original, const String& replacement);

    bool StartsWith(const String& text, int startIndex) const;
    bool EndsWith(const String& text) const;

    // Ordinal comparison of the 16-bit units: <0, 0, >0.
    int CompareTo(const String& other) const;
    bool Equals(const String& other, bool caseSensitive) const;
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

    String& operator+=(const String& text);
    bool operator==(const String& other) const { return mText == other.mText; }
    bool operator!=(const String& other) const { return mText != other.mText; }
    friend String operator+(const String& a, const String& b);

    std::string ToUtf8() const; // the bytes the text was made from, for text made from bytes
    const char16_t* GetPointer() const; // null-terminated, valid until the next change

private:
    friend QString ToQString(const String&);
    friend String FromQString(const QString&);
    QString mText;
};

} // namespace Osp::Base
