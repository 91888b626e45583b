// SQLite files that keep the layer's own state (the registry, the content database). Internal
// to the layer, so SQLite types may appear here.
//
// A file is opened with full syncing and checked (quick_check, then the caller's own check of
// its tables). A damaged file is set aside under the first free "<file>.damaged",
// "<file>.damaged-2", ... name, together with its -journal, -wal and -shm companions, nothing
// is ever replaced, and a fresh file takes its place. A file that fails for a reason of the
// moment (busy, no space, no folder) or is not a regular file is left alone.
//
// Threads: a connection is used by the thread that opened it.
#pragma once

#include "platform/base/Result.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

namespace Osp::Io {

struct DatabaseCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The prepared statement, or null with the error left on `db`.
Statement Prepare(sqlite3* db, const char* sql);

// How a file or a check of it went.
enum class DatabaseState
{
    Ok,
    Damaged, // not a database, corrupt, or not the caller's: set it aside
    Failed,  // cannot be used now (busy, no space, no folder): leave it alone
};

// The state that the last failed call on `db` means.
DatabaseState StateOfFailure(sqlite3* db);

// The caller's check of an opened, intact file: it makes its tables in a new file, confirms
// that an old one holds what the caller writes, and may read it. After it answers Damaged it
// runs once more on the fresh file, so it must not keep anything from the first run.
using DatabaseCheck = std::function<DatabaseState(sqlite3* db)>;

// The message on stderr when a file is set aside:
// "verbelo: <what> <file> is damaged; it is kept as <aside> and <fresh>".
struct DamageNotice
{
    const char* what;  // e.g. "the settings file"
    const char* fresh; // e.g. "the program starts with default settings"
};

// A name for OpenCheckedDatabase that keeps the database in this process's memory instead:
// the connections that open the same name share it while any of them is open, and it goes
// with the last. Nothing of it reaches the disk, journal and temporary tables included.
std::string MemoryDatabaseName(const std::string& name);

// How long a connection waits for another one's write before it gives up as busy: another
// instance may be writing at this moment. Process-wide, for every connection.
inline constexpr int kDefaultBusyTimeoutMs = 5000;
void SetBusyTimeout(int ms);

// Opens (or creates) `file` and checks it, setting a damaged file aside and beginning a fresh
// one. E_SUCCESS with the connection in `out`; E_IO when the file (or its fresh successor)
// cannot be used, with `out` untouched.
Base::result OpenCheckedDatabase(const std::string& file, const DatabaseCheck& check,
                                 const DamageNotice& notice, Database& out);

} // namespace Osp::Io
