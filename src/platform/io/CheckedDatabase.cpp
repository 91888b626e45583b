#include "platform/io/CheckedDatabase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Io {

namespace {

constexpr int kBusyStepUs = 200;
std::atomic<int> gBusyTimeoutMs{kDefaultBusyTimeoutMs};

// Waits for another connection's write in short steps. SQLite's own timeout handler backs
// off to sleeps of up to 100 ms, so workers that save at once would mostly sleep after the
// lock is already free; a write here takes well under a millisecond.
int waitBriefly(void*, int attempts)
{
    if (std::int64_t(attempts) * kBusyStepUs >= std::int64_t(gBusyTimeoutMs) * 1000) return 0;
    ::usleep(kBusyStepUs);
    return 1;
}
constexpr int kMaxDamagedNames = 100;

// SQLite's companion files travel with their database: a journal left under the old name
// would be played back into the fresh file that takes it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Primary result codes that blame the file itself rather than the moment.
constexpr int kDamageCodes[] = {SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CANTOPEN, SQLITE_MISMATCH};

bool isDamage(int code)
{
    return std::ranges::find(kDamageCodes, code & 0xff) != std::end(kDamageCodes);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "<file>.damaged" for n = 1, "<file>.damaged-<n>" after it. Built by appending: GCC 12 at -O3
// warns falsely (-Wrestrict) about a literal added to a temporary string.
std::string damagedName(const std::string& file, int n)
{
    std::string name = file;
    name += ".damaged";
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return name;
}

// A name is free only when its companions' names are free too, so nothing is replaced.
bool isFree(const std::string& aside)
{
    if (exists(aside)) return false;
    return std::ranges::none_of(kCompanions,
                                [&](const char* suffix) { return exists(aside + suffix); });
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

// Moves a companion beside its database's new name. One that cannot move is removed rather
// than left to spoil the fresh file; false when it stays all the same.
bool moveCompanion(const std::string& from, const std::string& to)
{
    if (!exists(from) || moveNoReplace(from, to)) return true;
    return ::unlink(from.c_str()) == 0 || errno == ENOENT;
}

// Keeps a damaged file beside its place under the first free name, so that nothing the user
// had is lost, and clears the name for a fresh file.
bool setAside(const std::string& file, const DamageNotice& notice)
{
    for (int n = 1; n <= kMaxDamagedNames; ++n) {
        const std::string aside = damagedName(file, n);
        if (!isFree(aside)) continue;
        if (!moveNoReplace(file, aside)) {
            if (errno == EEXIST) continue; // taken since it was looked at
            return false;
        }
        bool cleared = true;
        for (const char* suffix : kCompanions)
            cleared = moveCompanion(file + suffix, aside + suffix) && cleared;
        if (!cleared) return false;
        std::fprintf(stderr, "verbelo: %s %s is damaged; it is kept as %s and %s\n", notice.what,
                     file.c_str(), aside.c_str(), notice.fresh);
        return true;
    }
    return false;
}

DatabaseState quickCheck(sqlite3* db)
{
    Statement check = Prepare(db, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return StateOfFailure(db);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return verdict && std::string_view(verdict) == "ok" ? DatabaseState::Ok
                                                        : DatabaseState::Damaged;
}

// The connection is kept in `out` only when the file is usable.
DatabaseState openFile(const std::string& file, const DatabaseCheck& check, Database& out)
{
    const bool existed = exists(file);
    // Only a file can be a damaged database; a folder, a pipe or a device is left alone.
    if (existed && !isFile(file)) return DatabaseState::Failed;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK)
        return existed && isDamage(opened) ? DatabaseState::Damaged : DatabaseState::Failed;
    sqlite3_busy_handler(db.get(), waitBriefly, nullptr);
    if (sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return StateOfFailure(db.get());
    DatabaseState state = quickCheck(db.get());
    if (state == DatabaseState::Ok) state = check(db.get());
    if (state == DatabaseState::Ok) out = std::move(db);
    return state;
}

constexpr std::string_view kMemoryPrefix = "file:/";
constexpr std::string_view kMemorySuffix = "?vfs=memdb";

bool isMemoryName(const std::string& file)
{
    return file.starts_with(kMemoryPrefix) && file.ends_with(kMemorySuffix);
}

// The memory VFS holds only the database itself: its journal and temporary tables would be
// files, so both are kept in memory before anything is written.
DatabaseState openMemory(const std::string& name, const DatabaseCheck& check, Database& out)
{
    sqlite3* raw = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) return DatabaseState::Failed;
    sqlite3_busy_handler(db.get(), waitBriefly, nullptr);
    if (sqlite3_exec(db.get(), "PRAGMA journal_mode=MEMORY; PRAGMA temp_store=MEMORY", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return DatabaseState::Failed;
    const DatabaseState state = check(db.get());
    if (state == DatabaseState::Ok) out = std::move(db);
    return state;
}

} // namespace

std::string MemoryDatabaseName(const std::string& name)
{
    return std::string(kMemoryPrefix) + name + std::string(kMemorySuffix);
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Statement(s);
}

DatabaseState StateOfFailure(sqlite3* db)
{
    return isDamage(sqlite3_extended_errcode(db)) ? DatabaseState::Damaged : DatabaseState::Failed;
}

void SetBusyTimeout(int ms)
{
    gBusyTimeoutMs = ms;
}

Base::result OpenCheckedDatabase(const std::string& file, const DatabaseCheck& check,
                                 const DamageNotice& notice, Database& out)
{
    Database db;
    if (isMemoryName(file)) {
        // Nothing on disk can be damaged, so nothing is set aside.
        if (openMemory(file, check, db) != DatabaseState::Ok) return Base::E_IO;
        out = std::move(db);
        return Base::E_SUCCESS;
    }
    DatabaseState state = openFile(file, check, db);
    if (state == DatabaseState::Damaged)
        state = setAside(file, notice) ? openFile(file, check, db) : DatabaseState::Failed;
    if (state != DatabaseState::Ok) return Base::E_IO;
    out = std::move(db);
    return Base::E_SUCCESS;
}

} // namespace Osp::Io
