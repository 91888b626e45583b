/*
 * Keeps named int and string values in a map and mirrors them in one SQLite table. Construct opens
 * the file and fills the map; Get, Set, Add and Remove then touch only the map, and Save rewrites
 * the whole table from it. The presence of mImpl marks a constructed registry, and each operation
 * checks it first. Changes made after the last successful Save are lost when the object goes.
 */
#include "platform/app/AppRegistry.h"
#include "platform/base/QtStrings.h"
#include "platform/io/CheckedDatabase.h"

#include <QString>

#include <sqlite3.h>

#include <climits>
#include <map>
#include <new>
#include <string>
#include <variant>

namespace Osp::App {

using Base::E_INVALID_ARG;
using Base::E_INVALID_STATE;
using Base::E_IO;
using Base::E_KEY_NOT_FOUND;
using Base::E_OBJ_ALREADY_EXIST;
using Base::E_OUT_OF_MEMORY;
using Base::E_SUCCESS;
using Base::result;
using Base::String;

namespace {

using Key = std::u16string;
using Value = std::variant<int, String>;
using Values = std::map<Key, Value>;

using Io::DatabaseState;
using Io::Statement;
using Io::StateOfFailure;

constexpr Io::DamageNotice DAMAGE_NOTICE = {"the settings file",
                                            "the program starts with default settings"};

// Built from pointer and length, so the key does not depend on a terminating zero.
Key keyOf(const String& s)
{
    return Key(s.GetPointer(), std::size_t(s.GetLength()));
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A file with no tables becomes a registry; one with tables must hold ours.
DatabaseState ensureTable(sqlite3* db)
{
    Statement count = Io::Prepare(db, "SELECT count(*) FROM sqlite_master");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return StateOfFailure(db);
    // Any existing schema entry passes here; whether the registry table is among them shows when
    // readValues prepares its query.
    if (sqlite3_column_int(count.get(), 0) != 0) return DatabaseState::Ok;
    // The value column has no declared type, so SQLite converts nothing: the text "5" stays text
    // and the number 5 stays an integer. readValues relies on this to restore the right type.
    return exec(db, "CREATE TABLE registry(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")
               ? DatabaseState::Ok
               : StateOfFailure(db);
}

// Reads every row; a row that is not a text key with an int or text value means the file is
// not one this registry wrote.
DatabaseState readValues(sqlite3* db, Values& values)
{
    Statement select = Io::Prepare(db, "SELECT key, value FROM registry");
    // The low byte of an SQLite code is its primary code. SQLITE_ERROR is what preparing gives for
    // a missing table or column; other codes, such as a busy file, are left to StateOfFailure.
    if (!select) {
        // Tables, but not ours: someone else's database, kept rather than overwritten.
        return (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR ? DatabaseState::Damaged
                                                            : StateOfFailure(db);
    }
    sqlite3_stmt* s = select.get();
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return DatabaseState::Damaged;
        const auto* key = static_cast<const char16_t*>(sqlite3_column_text16(s, 0));
        // The byte count is asked for after the text, since fetching the text as UTF-16 may
        // convert it and change its size. Halving gives code units: 26 bytes are 13 characters.
        const Key k(key ? key : u"", std::size_t(sqlite3_column_bytes16(s, 0)) / 2);
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            // SQLite integers have 64 bits; one that does not fit an int is rejected rather than
            // cut down.
            if (v < INT_MIN || v > INT_MAX) return DatabaseState::Damaged;
            values[k] = int(v);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = static_cast<const QChar*>(sqlite3_column_text16(s, 1));
            values[k] = Base::FromQString(QString(text, sqlite3_column_bytes16(s, 1) / 2));
            break;
        }
        default:
            return DatabaseState::Damaged;
        }
    }
    // The loop also ends on a read error, so only SQLITE_DONE proves that every row was seen.
    return step == SQLITE_DONE ? DatabaseState::Ok : StateOfFailure(db);
}

template <typename T> result getTyped(const Values& values, const String& key, T& out)
{
    auto it = values.find(keyOf(key));
    if (it == values.end()) return E_KEY_NOT_FOUND;
    // Yields null when the key holds the other type. Since out is assigned only after this test, a
    // failed Get leaves the caller's variable as it was, which the settings store depends on.
    const T* v = std::get_if<T>(&it->second);
    if (!v) return E_INVALID_ARG;
    out = *v;
    return E_SUCCESS;
}

} // namespace

struct AppRegistry::Impl
{
    result set(const String& key, Value v)
    {
        auto it = values.find(keyOf(key));
        if (it == values.end()) return E_KEY_NOT_FOUND;
        // Replaces the whole variant, so an int may take the place of a string under the same key.
        it->second = std::move(v);
        return E_SUCCESS;
    }
    result add(const String& key, Value v)
    {
        if (key.IsEmpty()) return E_INVALID_ARG;
        try {
            // try_emplace leaves an existing entry unchanged, so Add never overwrites.
            return values.try_emplace(keyOf(key), std::move(v)).second ? E_SUCCESS
                                                                       : E_OBJ_ALREADY_EXIST;
        } catch (const std::bad_alloc&) {
            return E_OUT_OF_MEMORY;
        }
    }

    Io::Database db;
    Values values;
};

AppRegistry::AppRegistry() = default;
// Defaulted here, where Impl is complete, as unique_ptr needs. It does not save.
AppRegistry::~AppRegistry() = default;

result AppRegistry::Construct(const std::string& realFile)
{
    if (mImpl) return E_INVALID_STATE;
    if (realFile.empty()) return E_INVALID_ARG;
    // Filled as a local and moved into mImpl only after the file has opened and been read, so a
    // failed Construct leaves the registry unconstructed and it can be tried again.
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return E_OUT_OF_MEMORY;
    Values& values = impl->values;
    // A second run, on the fresh file after a damaged one, starts from nothing.
    auto check = [&values](sqlite3* db) {
        values.clear();
        const DatabaseState state = ensureTable(db);
        return state == DatabaseState::Ok ? readValues(db, values) : state;
    };
    if (Io::OpenCheckedDatabase(realFile, check, DAMAGE_NOTICE, impl->db) != E_SUCCESS) return E_IO;
    mImpl = std::move(impl);
    return E_SUCCESS;
}

result AppRegistry::Get(const String& key, int& value) const
{
    return mImpl ? getTyped(mImpl->values, key, value) : E_INVALID_STATE;
}

result AppRegistry::Get(const String& key, String& value) const
{
    return mImpl ? getTyped(mImpl->values, key, value) : E_INVALID_STATE;
}

result AppRegistry::Set(const String& key, int value)
{
    return mImpl ? mImpl->set(key, value) : E_INVALID_STATE;
}

result AppRegistry::Set(const String& key, const String& value)
{
    return mImpl ? mImpl->set(key, value) : E_INVALID_STATE;
}

result AppRegistry::Add(const String& key, int value)
{
    return mImpl ? mImpl->add(key, value) : E_INVALID_STATE;
}

result AppRegistry::Add(const String& key, const String& value)
{
    return mImpl ? mImpl->add(key, value) : E_INVALID_STATE;
}

result AppRegistry::Remove(const String& key)
{
    if (!mImpl) return E_INVALID_STATE;
    // erase returns the number of removed entries, 0 or 1. The row leaves the file at the next
    // Save.
    return mImpl->values.erase(keyOf(key)) ? E_SUCCESS : E_KEY_NOT_FOUND;
}

result AppRegistry::Save()
{
    if (!mImpl) return E_INVALID_STATE;
    sqlite3* db = mImpl->db.get();
    // One transaction: the file holds the old values or the new ones, whatever stops us.
    if (!exec(db, "BEGIN IMMEDIATE")) return E_IO;
    // Clearing the table first is what makes removed keys disappear from the file; the loop then
    // inserts every value in memory.
    bool ok = exec(db, "DELETE FROM registry");
    Statement insert = Io::Prepare(db, "INSERT INTO registry(key, value) VALUES(?1, ?2)");
    ok = ok && insert;
    for (auto it = mImpl->values.begin(); ok && it != mImpl->values.end(); ++it) {
        sqlite3_stmt* s = insert.get();
        const Key& key = it->first;
        // SQLite wants the length in bytes, two per UTF-16 unit: a key of 13 characters passes 26.
        // SQLITE_TRANSIENT makes it take its own copy.
        ok = sqlite3_bind_text16(s, 1, key.data(), int(key.size() * 2), SQLITE_TRANSIENT) ==
             SQLITE_OK;
        if (const int* i = std::get_if<int>(&it->second)) {
            ok = ok && sqlite3_bind_int(s, 2, *i) == SQLITE_OK;
        } else {
            const String& text = std::get<String>(it->second);
            ok = ok && sqlite3_bind_text16(s, 2, text.GetPointer(), text.GetLength() * 2,
                                           SQLITE_TRANSIENT) == SQLITE_OK;
        }
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
        // Lets the one prepared statement run again for the next row; both parameters are bound
        // anew each time.
        sqlite3_reset(s);
    }
    ok = ok && exec(db, "COMMIT");
    // Also needed after a failed COMMIT, which can leave the transaction open; the next Save could
    // not begin another one. The values in memory are kept, so Save can be repeated.
    if (!ok) exec(db, "ROLLBACK");
    return ok ? E_SUCCESS : E_IO;
}

} // namespace Osp::App
