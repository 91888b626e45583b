// The edit kept in the registry, read back at start from a file anyone may have changed.
#include "EntrySupport.h"
#include "FuzzEntries.h"

#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace VerbeloFuzz {

namespace {

namespace fs = std::filesystem;
using Osp::Base::String;

const String* const kEditKeys[] = {
    &LuFunctions::STR_APPREGSTDSETTINGSPATH,       &LuFunctions::STR_APPREGSTDSETTINGSPIXFORMAT,
    &LuFunctions::STR_APPREGSTDSETTINGSWHITEBAL,   &LuFunctions::STR_APPREGSTDSETTINGSAUTO,
    &LuFunctions::STR_APPREGSTDSETTINGSBRIGHTNESS, &LuFunctions::STR_APPREGSTDSETTINGSGAMMA,
    &LuFunctions::STR_APPREGSTDSETTINGSCONTRAST,   &LuFunctions::STR_APPREGSTDSETTINGSSATURATION,
    &LuFunctions::STR_APPREGSTDSETTINGSNEGATIVE,   &LuFunctions::STR_APPREGSTDSETTINGSFLIPROTA,
    &LuFunctions::STR_APPREGSTDSETTINGSIRREVERS,
};

// What the input gives a key: each value is a kind byte, then its bytes.
enum class Kind
{
    Missing, // none: the row is deleted
    Integer, // eight bytes, any 64-bit value
    Text,    // a length byte and that many bytes, not necessarily UTF-8
    Blob,    // a length byte and that many bytes
    Real,    // the eight bytes of a double; SQLite stores no NaN, which becomes 0
    Count,
};

class Reader
{
public:
    explicit Reader(Bytes input) : mInput(input) {}
    bool AtEnd() const { return mAt >= mInput.size(); }
    std::uint8_t Byte() { return AtEnd() ? 0 : mInput[mAt++]; }
    Bytes Take(std::size_t n)
    {
        n = std::min(n, mInput.size() - std::min(mAt, mInput.size()));
        const Bytes taken = mInput.subspan(mAt, n);
        mAt += n;
        return taken;
    }

private:
    Bytes mInput;
    std::size_t mAt = 0;
};

// A registry file the registry itself wrote, holding every edit key.
const std::string& TemplateFile()
{
    static const std::string path = [] {
        const std::string file = ScratchFolder() + "/registry-template";
        Osp::App::AppRegistry registry;
        bool ok = !Osp::Base::IsFailed(registry.Construct(file));
        for (const String* key : kEditKeys) ok = ok && !Osp::Base::IsFailed(registry.Add(*key, 0));
        if (!ok || Osp::Base::IsFailed(registry.Save()))
            throw std::runtime_error("cannot write the registry template");
        return file;
    }();
    return path;
}

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// Binds the value the input gives to parameter 2 of `statement`.
void BindValue(sqlite3_stmt* statement, Kind kind, Reader& in, sqlite3* db)
{
    const auto bytesOf = [&in](std::size_t n) {
        const Bytes b = in.Take(n);
        return std::string(b.begin(), b.end());
    };
    std::string bytes;
    switch (kind) {
    case Kind::Integer: {
        std::int64_t v = 0;
        bytes = bytesOf(sizeof v);
        std::memcpy(&v, bytes.data(), bytes.size());
        return Check(sqlite3_bind_int64(statement, 2, v), db);
    }
    case Kind::Real: {
        double v = 0;
        bytes = bytesOf(sizeof v);
        std::memcpy(&v, bytes.data(), bytes.size());
        return Check(sqlite3_bind_double(statement, 2, v == v ? v : 0), db);
    }
    case Kind::Text:
        bytes = bytesOf(in.Byte());
        return Check(
            sqlite3_bind_text(statement, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), db);
    default:
        bytes = bytesOf(in.Byte());
        return Check(
            sqlite3_bind_blob(statement, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), db);
    }
}

// The template with the input's values in place of its own; keys after the end of the input
// keep the template's value.
void WriteValues(const std::string& file, Bytes input)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    // One transaction without syncs: the file only has to be complete when it is closed.
    Check(sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr), db);
    Reader in(input);
    for (const String* key : kEditKeys) {
        if (in.AtEnd()) break;
        const Kind kind = Kind(in.Byte() % int(Kind::Count));
        const char* sql = kind == Kind::Missing ? "DELETE FROM registry WHERE key = ?1"
                                                : "UPDATE registry SET value = ?2 WHERE key = ?1";
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
        const std::string name = key->ToUtf8();
        Check(sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT), db);
        if (kind != Kind::Missing) BindValue(statement, kind, in, db);
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        Check(rc, db);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

} // namespace

std::string ReadRegistryEdit(Bytes input)
{
    // A damaged file is set aside beside the registry, so each unit gets a folder of its own.
    const fs::path folder = fs::path(ScratchFolder()) / "registry";
    fs::remove_all(folder);
    fs::create_directory(folder);
    const std::string file = (folder / "registry").string();
    fs::copy_file(TemplateFile(), file);
    WriteValues(file, input);

    Osp::App::AppRegistry registry;
    if (Osp::Base::IsFailed(registry.Construct(file))) return "the registry file did not open";
    // As the editor reads it at start: an edit it could not have made is dropped whole.
    LuFunctions::LuStdSettings edit;
    LuFunctions::settingsLoad(edit, registry);
    if (!LuFunctions::isWithinRange(edit)) edit.reset();
    // What the editor then writes back reads as the same edit.
    if (!LuFunctions::settingsWrite(edit, registry)) return "the edit read could not be written";
    LuFunctions::LuStdSettings again;
    if (!LuFunctions::settingsLoad(again, registry)) return "the edit written could not be read";
    if (!(again == edit)) return "the edit written reads back as another";
    return "";
}

} // namespace VerbeloFuzz
