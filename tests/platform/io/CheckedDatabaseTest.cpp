/*
 * Checks how OpenCheckedDatabase treats an existing file according to what the caller's check says
 * of it. Ok keeps the file, Damaged moves it aside and begins a new one, and Failed returns an
 * error with the file left in place. The first two tests make a real database, keep its bytes,
 * open it again with a check that gives chosen answers, and then compare what is on disk. The last
 * test covers paths that are not regular files and a file locked by another connection.
 */
#include "platform/io/CheckedDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace Osp::Base;
using namespace Osp::Io;

namespace {

// Both texts end up in the message on stderr that the first test compares word for word.
constexpr DamageNotice kNotice = {"the test file", "a new one is begun"};

// Serves as a check on new and existing files alike: IF NOT EXISTS lets it pass when the table is
// already there.
DatabaseState makeTable(sqlite3* db)
{
    return sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS ours(x)", nullptr, nullptr, nullptr) ==
                   SQLITE_OK
               ? DatabaseState::Ok
               : StateOfFailure(db);
}

// Gives -1 when the statement cannot be prepared or yields no row, so a failure is not mistaken
// for an empty database, which gives 0.
int tableCount(sqlite3* db)
{
    Statement count = Prepare(db, "SELECT count(*) FROM sqlite_master");
    return count && sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int(count.get(), 0)
                                                            : -1;
}

} // namespace

TEST(CheckedDatabase, DamagedFileMovesWithItsCompanionsToTheFirstFreeName)
{
    struct Case
    {
        std::vector<const char*> taken;
        const char* aside;
    };
    const Case cases[] = {
        {{}, "db.damaged"},
        {{"db.damaged"}, "db.damaged-2"},
        {{"db.damaged", "db.damaged-2-wal"}, "db.damaged-3"}, // a companion's name counts too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aside);
        TempDir dir;
        for (const char* name : c.taken) dir.write(name, "taken");
        {
            // The inner scope ends this connection before the file's bytes are read as the
            // reference.
            Database foreign;
            ASSERT_EQ(OpenCheckedDatabase(dir.file("db"), makeTable, kNotice, foreign), E_SUCCESS);
        }
        const std::string before = dir.read("db");
        // SQLite plays back or clears the companions it can read; these stand for ones it
        // could not, which would spoil the fresh file if they stayed under the old name.
        bool first = true;
        auto notOurs = [&](sqlite3* db) {
            // exchange returns the old value, so the first run plants the companions and reports
            // damage, and the second, on the new file, makes the table.
            if (!std::exchange(first, false)) return makeTable(db);
            dir.write("db-journal", "old journal");
            dir.write("db-wal", "old wal");
            return DatabaseState::Damaged;
        };

        Database db;
        testing::internal::CaptureStderr();
        ASSERT_EQ(OpenCheckedDatabase(dir.file("db"), notOurs, kNotice, db), E_SUCCESS);
        const std::string message = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(db);
        EXPECT_EQ(tableCount(db.get()), 1);

        const std::string aside = c.aside;
        // The old bytes must arrive unchanged, and the companions follow the new name: in the
        // second case db-wal becomes db.damaged-2-wal.
        EXPECT_EQ(dir.read(aside), before);
        EXPECT_EQ(dir.read(aside + "-journal"), "old journal");
        EXPECT_EQ(dir.read(aside + "-wal"), "old wal");
        EXPECT_FALSE(std::filesystem::exists(dir.file("db-journal")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("db-wal")));
        for (const char* name : c.taken) EXPECT_EQ(dir.read(name), "taken") << name;
        EXPECT_EQ(message, "verbelo: the test file " + dir.file("db") +
                               " is damaged; it is kept as " + dir.file(aside) +
                               " and a new one is begun\n");
    }
}

TEST(CheckedDatabase, TheCallersCheckDecidesAndRunsAfreshOnTheNewFile)
{
    struct Case
    {
        const char* what;
        std::vector<DatabaseState> answers; // one per run of the check, the last one repeats
        result expected;
        bool setAside;
    };
    const Case cases[] = {
        {"usable", {DatabaseState::Ok}, E_SUCCESS, false},
        {"not ours", {DatabaseState::Damaged, DatabaseState::Ok}, E_SUCCESS, true},
        {"failed for now", {DatabaseState::Failed}, E_IO, false},
        {"the fresh file refused too", {DatabaseState::Damaged}, E_IO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("db");
        {
            Database foreign;
            ASSERT_EQ(OpenCheckedDatabase(file, makeTable, kNotice, foreign), E_SUCCESS);
        }
        const std::string before = dir.read("db");
        std::vector<int> tablesSeen;
        auto check = [&](sqlite3* db) {
            tablesSeen.push_back(tableCount(db));
            // Run n takes answer n, held at the last one: with {Damaged, Ok} the runs use index 0
            // and then 1, with {Damaged} alone both use index 0, so the new file is refused as
            // well.
            return c.answers[std::min(tablesSeen.size(), c.answers.size()) - 1];
        };
        Database db;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenCheckedDatabase(file, check, kNotice, db), c.expected);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(bool(db), c.expected == E_SUCCESS);
        EXPECT_EQ(dir.read(c.setAside ? "db.damaged" : "db"), before);
        EXPECT_EQ(std::filesystem::exists(dir.file("db.damaged")), c.setAside);
        // The first run sees the one table of the old file; the second, made only after the move,
        // sees 0 because the new file is empty.
        const std::vector<int> expectedSeen =
            c.setAside ? std::vector<int>{1, 0} : std::vector<int>{1};
        EXPECT_EQ(tablesSeen, expectedSeen);
    }
}

TEST(CheckedDatabase, WhatIsNoFileOrIsBusyIsLeftAlone)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // Opening a pipe for reading normally waits for a writer, so an open of that kind would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    for (const char* name : {"folder", "pipe", "dangling", "missing/db"}) {
        Database db;
        EXPECT_EQ(OpenCheckedDatabase(dir.file(name), makeTable, kNotice, db), E_IO) << name;
        EXPECT_FALSE(db) << name;
        EXPECT_FALSE(std::filesystem::exists(dir.file(name) + ".damaged")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing"))) << "no folder is made";

    // Another connection holds the file locked: this one waits out its busy timeout (short
    // here) and gives up without blaming the file.
    struct ShortWait
    {
        ShortWait() { SetBusyTimeout(50); }
        // Being a destructor, this also restores the timeout when a failed ASSERT returns from the
        // test early.
        ~ShortWait() { SetBusyTimeout(kDefaultBusyTimeoutMs); }
    } shortWait;
    Database holder;
    ASSERT_EQ(OpenCheckedDatabase(dir.file("busy"), makeTable, kNotice, holder), E_SUCCESS);
    ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Database db;
    EXPECT_EQ(OpenCheckedDatabase(dir.file("busy"), makeTable, kNotice, db), E_IO);
    EXPECT_FALSE(std::filesystem::exists(dir.file("busy.damaged")));
    sqlite3_exec(holder.get(), "COMMIT", nullptr, nullptr, nullptr);
}
