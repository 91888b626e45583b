#include "platform/app/AppRegistry.h"
#include "platform/base/QtStrings.h"

#include <QString>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

constexpr int BUSY_TIMEOUT_MS = 5000; // another instance may be saving at this moment
constexpr int MAX_DAMAGED_NAMES = 100;

// SQLite's companion files: the journal must travel with its database, or it would be played
// back into the fresh file that takes the database's name.
constexpr const char* COMPANIONS[] = {"-journal", "-wal", "-shm"};

Key keyOf(const String& s)
{
    return Key(s.GetPointer(), std::size_t(s.GetLength()));
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Only a file can be a damaged registry; a folder or a device in its place is left alone.
bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Moves `from` to `to` unless `to` exists; false with errno set otherwise.
bool moveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link refuses an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

// Keeps a damaged file beside its place under the first free ".damaged" name, so that nothing
// the user had is lost, and clears the name for a fresh file.
bool setAside(const std::string& file)
{
    for (int n = 1; n <= MAX_DAMAGED_NAMES; ++n) {
        const std::string aside = file + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        if (exists(aside)) continue;
        if (!moveNoReplace(file, aside)) {
            if (errno == EEXIST) continue;
            return false;
        }
        for (const char* suffix : COMPANIONS) {
            const std::string companion = file + suffix;
            if (exists(companion) && !moveNoReplace(companion, aside + suffix))
                ::unlink(companion.c_str());
        }
        std::fprintf(stderr,
                     "verbelo: the settings file %s is damaged; it is kept as %s and the program "
                     "starts with default settings\n",
                     file.c_str(), aside.c_str());
        return true;
    }
    return false;
}

// How opening went: the file is usable, or damaged (set it aside), or it failed otherwise
// (busy, out of space, no folder): then it must be left alone.
enum class Opened
{
    ok,
    damaged,
    failed,
};

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_MISMATCH;
}

Opened failureOf(sqlite3* db)
{
    return isDamage(sqlite3_extended_errcode(db)) ? Opened::damaged : Opened::failed;
}

class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
        : mCode(sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr))
    {}
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return mCode == SQLITE_OK; }
    sqlite3_stmt* get() const { return mStmt; }

private:
    sqlite3_stmt* mStmt = nullptr;
    int mCode;
};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Opened checkIntegrity(sqlite3* db)
{
    Statement check(db, "PRAGMA quick_check");
    if (!check.prepared()) return failureOf(db);
    const int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) return failureOf(db);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return verdict && std::string(verdict) == "ok" ? Opened::ok : Opened::damaged;
}

// A file with no tables becomes a registry; one with tables must hold ours.
Opened ensureTable(sqlite3* db)
{
    Statement count(db, "SELECT count(*) FROM sqlite_master");
    if (!count.prepared() || sqlite3_step(count.get()) != SQLITE_ROW) return failureOf(db);
    if (sqlite3_column_int(count.get(), 0) != 0) return Opened::ok;
    return exec(db, "CREATE TABLE registry(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")
               ? Opened::ok
               : failureOf(db);
}

// Reads every row; a row that is not a text key with an int or text value means the file is
// not one this registry wrote.
Opened readValues(sqlite3* db, Values& values)
{
    Statement select(db, "SELECT key, value FROM registry");
    if (!select.prepared()) {
        // Tables, but not ours: someone else's database, kept rather than overwritten.
        return sqlite3_errcode(db) == SQLITE_ERROR ? Opened::damaged : failureOf(db);
    }
    sqlite3_stmt* s = select.get();
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return Opened::damaged;
        const auto* key = static_cast<const char16_t*>(sqlite3_column_text16(s, 0));
        const Key k(key ? key : u"", std::size_t(sqlite3_column_bytes16(s, 0)) / 2);
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v < INT_MIN || v > INT_MAX) return Opened::damaged;
            values[k] = int(v);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = static_cast<const QChar*>(sqlite3_column_text16(s, 1));
            values[k] = Base::FromQString(QString(text, sqlite3_column_bytes16(s, 1) / 2));
            break;
        }
        default:
            return Opened::damaged;
        }
    }
    return step == SQLITE_DONE ? Opened::ok : failureOf(db);
}

Opened openFile(const std::string& file, sqlite3*& db, Values& values)
{
    if (exists(file) && !isFile(file)) return Opened::failed;
    const bool existed = exists(file);
    const int code =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return existed && isDamage(code) ? Opened::damaged : Opened::failed;
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (!exec(db, "PRAGMA synchronous=FULL")) return failureOf(db);
    Opened state = checkIntegrity(db);
    if (state == Opened::ok) state = ensureTable(db);
    if (state == Opened::ok) state = readValues(db, values);
    return state;
}

template <typename T> result getTyped(const Values& values, const String& key, T& out)
{
    auto it = values.find(keyOf(key));
    if (it == values.end()) return E_KEY_NOT_FOUND;
    const T* v = std::get_if<T>(&it->second);
    if (!v) return E_INVALID_ARG;
    out = *v;
    return E_SUCCESS;
}

} // namespace

struct AppRegistry::Impl
{
    ~Impl() { sqlite3_close(db); }

    result set(const String& key, Value v)
    {
        auto it = values.find(keyOf(key));
        if (it == values.end()) return E_KEY_NOT_FOUND;
        it->second = std::move(v);
        return E_SUCCESS;
    }
    result add(const String& key, Value v)
    {
        if (key.IsEmpty()) return E_INVALID_ARG;
        try {
            return values.try_emplace(keyOf(key), std::move(v)).second ? E_SUCCESS
                                                                       : E_OBJ_ALREADY_EXIST;
        } catch (const std::bad_alloc&) {
            return E_OUT_OF_MEMORY;
        }
    }

    sqlite3* db = nullptr;
    Values values;
};

AppRegistry::AppRegistry() = default;
AppRegistry::~AppRegistry() = default;

result AppRegistry::Construct(const std::string& realFile)
{
    if (mImpl) return E_INVALID_STATE;
    if (realFile.empty()) return E_INVALID_ARG;
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return E_OUT_OF_MEMORY;
    Opened state = openFile(realFile, impl->db, impl->values);
    if (state == Opened::damaged) {
        impl.reset(new (std::nothrow) Impl);
        if (!impl) return E_OUT_OF_MEMORY;
        state = setAside(realFile) ? openFile(realFile, impl->db, impl->values) : Opened::failed;
    }
    if (state != Opened::ok) return E_IO;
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
    return mImpl->values.erase(keyOf(key)) ? E_SUCCESS : E_KEY_NOT_FOUND;
}

result AppRegistry::Save()
{
    if (!mImpl) return E_INVALID_STATE;
    sqlite3* db = mImpl->db;
    // One transaction: the file holds the old values or the new ones, whatever stops us.
    if (!exec(db, "BEGIN IMMEDIATE")) return E_IO;
    bool ok = exec(db, "DELETE FROM registry");
    Statement insert(db, "INSERT INTO registry(key, value) VALUES(?1, ?2)");
    ok = ok && insert.prepared();
    for (auto it = mImpl->values.begin(); ok && it != mImpl->values.end(); ++it) {
        sqlite3_stmt* s = insert.get();
        const Key& key = it->first;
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
        sqlite3_reset(s);
    }
    ok = ok && exec(db, "COMMIT");
    if (!ok) exec(db, "ROLLBACK");
    return ok ? E_SUCCESS : E_IO;
}

} // namespace Osp::App
