/*
 * Turns a small text file into an edit record. The file is checked for kind, size and text content
 * before any of it is parsed, then each line is split at its equals sign and handed to the setter
 * that a table holds for the field's name. Parsing writes straight into the caller's record and
 * stops at the first fault, so after a failure the record must not be used.
 */
#include "cli/RecordFile.h"

#include "cli/ValueParsers.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace LuCli {

using LuFunctions::LuStdSettings;

namespace {

// A record is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxRecordBytes = 1 << 20;

// Ties a field name to the function that parses its value into the record; a setter returns false
// to reject the value. A new field needs only a new entry in the table below.
struct Field
{
    const char* name;
    bool (*set)(LuStdSettings&, const std::string&);
};

const Field kFields[] = {
    {"path",
     [](LuStdSettings& r, const std::string& v) {
         r.mPath = Osp::Base::String(v.c_str());
         // An empty path is refused, and so is one that does not come back from the platform
         // string byte for byte, since it would then name another file.
         return !v.empty() && r.mPath.ToUtf8() == v;
     }},
    {"format",
     [](LuStdSettings& r, const std::string& v) { return parsePixelFormat(v, r.mPixelFormat); }},
    {"white-balance",
     [](LuStdSettings& r, const std::string& v) { return parseBool(v, r.mWhiteBalance); }},
    {"auto-levels", [](LuStdSettings& r, const std::string& v) { return parseBool(v, r.mAuto); }},
    {"brightness",
     [](LuStdSettings& r, const std::string& v) { return parseLevel(v, r.mBrightness); }},
    {"gamma", [](LuStdSettings& r, const std::string& v) { return parseLevel(v, r.mGamma); }},
    {"contrast", [](LuStdSettings& r, const std::string& v) { return parseLevel(v, r.mContrast); }},
    {"saturation",
     [](LuStdSettings& r, const std::string& v) { return parseLevel(v, r.mSaturation); }},
    {"negative", [](LuStdSettings& r, const std::string& v) { return parseBool(v, r.mNegative); }},
    {"flip-rotate",
     [](LuStdSettings& r, const std::string& v) { return parseFlipRotate(v, r.mFlipRotate); }},
    {"ops",
     [](LuStdSettings& r, const std::string& v) { return parseOpsText(v, r.mNonReversible); }},
};

// Carriage return counts as space, so files with Windows line ends parse the same. Once a first
// other character is found, a last one must exist, so the length below is always valid.
std::string trimmed(const std::string& s)
{
    const char* space = " \t\r";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

const Field* findField(const std::string& name)
{
    for (const Field& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

// Text is UTF-8 with no control characters but tabs and line ends; anything else is a binary
// file, whose bytes are never echoed in a message.
bool isText(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence. Continuation bytes (0x80 to 0xbf) and
        // the leads 0xc0 and 0xc1 get 0 and are rejected; 0xc3 gives 2, so one byte of the form
        // 10xxxxxx must follow.
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
        // The length check comes before the loop, so a sequence cut off by the end of the text is
        // never read past its end.
        if (length == 0 || byte > 0xf4 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace

bool parseRecordText(const std::string& text, LuStdSettings& record, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> seen;
    // Skipped lines are counted too, so the number in a message matches what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            error = where + "expected field=value";
            return false;
        }
        // The split is at the first equals sign, so a value may contain more of them:
        // "path=/a=b.jpg" gives the path "/a=b.jpg".
        const std::string name = trimmed(content.substr(0, equals));
        const std::string value = trimmed(content.substr(equals + 1));
        const Field* field = findField(name);
        if (!field) {
            error = where + "unknown field '" + name + "'";
            return false;
        }
        if (!seen.insert(name).second) {
            error = where + "field '" + name + "' given twice";
            return false;
        }
        if (!field->set(record, value)) {
            error = where + "invalid value for " + name + ": '" + value + "'";
            return false;
        }
    }
    return true;
}

bool readRecordFile(const std::string& path, LuStdSettings& record, std::string& error)
{
    // The error code overloads report failure without throwing. The size is asked only of a
    // regular file, so directories and devices are turned away before they are opened.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const auto size = regular ? std::filesystem::file_size(path, ec) : 0;
    if (!regular || ec) {
        error = "cannot read the record file " + path;
        return false;
    }
    if (size > kMaxRecordBytes) {
        error = "the record file " + path + " is too large to be a record";
        return false;
    }
    std::string text(size, '\0');
    std::ifstream in(path, std::ios::binary);
    // An empty file passes here, as reading zero bytes succeeds, and leaves the record as the
    // caller set it up.
    if (!in || !in.read(text.data(), std::streamsize(size))) {
        error = "cannot read the record file " + path;
        return false;
    }
    if (!isText(text)) {
        error = "the record file " + path + " is not a text file";
        return false;
    }
    if (!parseRecordText(text, record, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace LuCli
