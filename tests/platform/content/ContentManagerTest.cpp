/*
 * Tests a store of picture records kept in an SQLite database, and the identifiers that name them.
 * A picture's info is built from a virtual path, CreateContent gives it an identifier, and
 * UpdateContent then saves later changes under that identifier. The mounts, the state directory
 * and the in-memory switch are set through static calls, so the fixture and the tests put them
 * back. The cases cover reading back, replacing, refusals, damaged databases and several threads
 * writing at once.
 */
#include "platform/content/ContentManager.h"
#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

using namespace Osp::Base;
using namespace Osp::Content;
using Osp::Io::VirtualFolders;

class ContentManagerTest : public ::testing::Test
{
protected:
    // Leaves a.jpg, b.jpg and an empty folder sub under /Media/Images. The state directory is only
    // named here, not created, which lets the threads test check that an in-memory database leaves
    // nothing on disk.
    void SetUp() override
    {
        std::filesystem::create_directories(mDir.file("pictures/sub"));
        mDir.write("pictures/a.jpg", "x");
        mDir.write("pictures/b.jpg", "x");
        // Mounts are shared by the whole process, so clear what an earlier test may have left
        // before adding this one.
        VirtualFolders::UnmountAll();
        VirtualFolders::Mount("/Media/Images", mDir.file("pictures"));
        VirtualFolders::SetStateDir(mDir.file("state"));
    }
    // Runs before mDir is destroyed, so no mount or state directory still points into the test's
    // folder once that folder's owner is gone.
    void TearDown() override
    {
        VirtualFolders::UnmountAll();
        VirtualFolders::SetStateDir("");
    }

    // The tests open this file with SQLite directly, so the name must match the one the manager
    // uses.
    std::string dbFile() const { return mDir.file("state/content.sqlite"); }

    // Registers the picture and gives it a provider; the identifier, or INVALID_UUID.
    static ContentId registerPicture(ContentManager& m, const String& path, const String& provider)
    {
        ImageContentInfo info;
        // Each failing step gives the same INVALID_UUID; a caller that needs the reason has to
        // make the calls itself.
        if (info.Construct(path, "", false) != E_SUCCESS) return UuId::INVALID_UUID;
        // CreateContent also writes the identifier into info, and the UpdateContent below relies
        // on that to find the entry.
        const ContentId id = m.CreateContent(info);
        if (id == UuId::INVALID_UUID || info.SetProvider(provider) != E_SUCCESS ||
            m.UpdateContent(info) != E_SUCCESS)
            return UuId::INVALID_UUID;
        return id;
    }

    TempDir mDir;
};

TEST_F(ContentManagerTest, RegisteredPictureReadsBackFromAFreshConnection)
{
    ContentId id;
    {
        // The inner block closes this manager before the next one opens, so the values read later
        // come from the database and not from this object.
        ContentManager m;
        ASSERT_EQ(m.Construct(), E_SUCCESS);
        ImageContentInfo info;
        // The path is stored in its shortest form: "sub/.." drops out and a.jpg remains. The
        // thumbnail path is kept although no t.jpg was written.
        ASSERT_EQ(info.Construct("/Media/Images/sub/../a.jpg", "/Media/Images/t.jpg", true),
                  E_SUCCESS);
        id = m.CreateContent(info);
        ASSERT_NE(id, UuId::INVALID_UUID);
        EXPECT_EQ(info.GetContentId(), id);
        // Quotes and a semicolon must come back unchanged, which fails if the text is pasted into
        // an SQL statement instead of being bound to it.
        ASSERT_EQ(info.SetProvider("Verbelo it's \"quoted\"; DROP TABLE content"), E_SUCCESS);
        ASSERT_EQ(m.UpdateContent(info), E_SUCCESS);
    }
    ContentManager m;
    ASSERT_EQ(m.Construct(), E_SUCCESS);
    std::unique_ptr<ContentInfo> read(m.GetContentInfoN(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetContentPath(), String("/Media/Images/a.jpg"));
    EXPECT_EQ(read->GetThumbnailPath(), String("/Media/Images/t.jpg"));
    EXPECT_EQ(read->GetProvider(), String("Verbelo it's \"quoted\"; DROP TABLE content"));
    EXPECT_EQ(read->GetContentId(), id);
}

TEST_F(ContentManagerTest, RegisteringAPathAgainReplacesItsEntry)
{
    ContentManager m;
    ASSERT_EQ(m.Construct(), E_SUCCESS);
    const ContentId first = registerPicture(m, "/Media/Images/a.jpg", "one");
    const ContentId other = registerPicture(m, "/Media/Images/b.jpg", "other");
    const ContentId second = registerPicture(m, "/Media/Images/a.jpg", "two");
    ASSERT_NE(first, UuId::INVALID_UUID);
    // Registering again gives a new identifier and does not reuse the old one, so code holding the
    // first must expect it to stop resolving.
    ASSERT_NE(second, first);
    EXPECT_EQ(m.GetContentInfoN(first), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    // GetContentInfoN hands over an object the caller must delete, hence the owning pointers.
    std::unique_ptr<ContentInfo> a(m.GetContentInfoN(second)), b(m.GetContentInfoN(other));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetProvider(), String("two"));
    EXPECT_EQ(b->GetProvider(), String("other"));
}

TEST_F(ContentManagerTest, RefusesWhatCannotBeRegistered)
{
    struct Case
    {
        const char* path;
        result expected;
    };
    // A missing file, a folder and a path that climbs out of the mounted folder are each told
    // apart by their code.
    const Case cases[] = {
        {"/Media/Images/missing.jpg", E_FILE_NOT_FOUND},
        {"/Media/Images/sub", E_INVALID_ARG},
        {"/Media/Images/../outside.jpg", E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        ImageContentInfo info;
        EXPECT_EQ(info.Construct(c.path, "", false), c.expected) << c.path;
    }

    // Never constructed, so it has no database to write to even though the info itself is good.
    ContentManager unopened;
    ImageContentInfo info;
    ASSERT_EQ(info.Construct("/Media/Images/a.jpg", "", false), E_SUCCESS);
    EXPECT_EQ(unopened.CreateContent(info), UuId::INVALID_UUID);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);

    ContentManager m;
    ASSERT_EQ(m.Construct(), E_SUCCESS);
    // Construct works once per object; a second call is refused and the manager stays usable for
    // the checks below.
    EXPECT_EQ(m.Construct(), E_INVALID_STATE);
    // An info that was not constructed has no path and no identifier, so both creating and
    // updating refuse it.
    ImageContentInfo empty;
    EXPECT_EQ(m.CreateContent(empty), UuId::INVALID_UUID);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    EXPECT_EQ(m.UpdateContent(empty), E_INVALID_ARG);
    UuId unknown;
    ASSERT_EQ(UuId::Parse("0123abcd-0000-4000-8000-000000000001", unknown), E_SUCCESS);
    EXPECT_EQ(m.GetContentInfoN(unknown), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);

    VirtualFolders::SetStateDir("");
    ContentManager noState;
    EXPECT_EQ(noState.Construct(), E_INVALID_STATE);
}

TEST_F(ContentManagerTest, DamagedFilesAreSetAsideAndReplaced)
{
    std::filesystem::create_directories(mDir.file("state"));
    auto corruptPages = [&] {
        // A real database with its second page overwritten: quick_check finds it.
        sqlite3* db = nullptr;
        // Creates the file, as the loop below has just removed it.
        sqlite3_open(dbFile().c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE content(id TEXT PRIMARY KEY NOT NULL, path TEXT NOT NULL "
                     "UNIQUE, thumbnail TEXT NOT NULL, provider TEXT NOT NULL);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                     "INSERT INTO content SELECT i, 'p' || i, '', printf('%.200c', 'x') FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::fstream f(dbFile(), std::ios::in | std::ios::out | std::ios::binary);
        // With SQLite's usual page size of 4096 bytes the second page starts at offset 4096. The
        // first page, with the file header, stays intact, so the file still opens as a database
        // and only a check of its pages shows the damage.
        f.seekp(4096 + 16);
        f << std::string(600, '\x5a');
    };
    struct Case
    {
        const char* what;
        std::function<void()> make;
        // The rows share one state directory and run in order, so each finds the files set aside
        // before it and takes the next free name: no number, then -2, then -3. Reordering the rows
        // breaks these names.
        const char* setAsideAs;
    };
    const Case cases[] = {
        {"not a database", [&] { mDir.write("state/content.sqlite", std::string(3000, 'j')); },
         "content.sqlite.damaged"},
        {"corrupt pages", corruptPages, "content.sqlite.damaged-2"},
        {"someone else's table",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(dbFile().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE content(x INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "content.sqlite.damaged-3"},
    };
    for (const Case& c : cases) {
        // Drops the good database made in the previous round, so that make starts from nothing;
        // otherwise CREATE TABLE would meet an existing table.
        std::filesystem::remove(dbFile());
        c.make();
        // Taken before Construct, to show that the damaged file is moved aside byte for byte and
        // not repaired or cut.
        const std::string before = mDir.read("state/content.sqlite");
        ContentManager m;
        ASSERT_EQ(m.Construct(), E_SUCCESS) << c.what;
        EXPECT_EQ(mDir.read(std::string("state/") + c.setAsideAs), before) << c.what;
        EXPECT_NE(registerPicture(m, "/Media/Images/a.jpg", "p"), UuId::INVALID_UUID) << c.what;
    }
}

// Threads that save at once wait for each other's writes, on disk or in memory (the
// command-line tool's database lives in memory, shared by its managers).
TEST_F(ContentManagerTest, ThreadsRegisterAtTheSameTime)
{
    constexpr int kThreads = 4, kEach = 25;
    for (int i = 0; i < kThreads * kEach; ++i)
        mDir.write("pictures/p" + std::to_string(i) + ".jpg", "x");
    // Memory goes first: the on-disk round creates the state directory, after which the check that
    // it does not exist could no longer hold.
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "in memory" : "on disk");
        ContentManager::SetInMemory(inMemory);
        ContentManager first; // makes the file before the threads race for it
        ASSERT_EQ(first.Construct(), E_SUCCESS);
        // One list per thread, sized before the threads start, so each thread writes only to its
        // own and no lock is needed.
        std::vector<std::vector<ContentId>> ids(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ContentManager m;
                // A thread that cannot open the store leaves its list empty, and the size check
                // after the join reports it.
                if (m.Construct() != E_SUCCESS) return;
                for (int i = 0; i < kEach; ++i) {
                    const String path = String("/Media/Images/p") +
                                        String(std::to_string(t * kEach + i).c_str()) +
                                        String(".jpg");
                    // Thread 2 at i = 3 registers p53.jpg, so no two threads share a path and none
                    // replaces another's entry.
                    ids[t].push_back(registerPicture(m, path, "p"));
                }
            });
        for (std::thread& t : threads) t.join();
        // Reset before the assertions, because a failing ASSERT leaves the test at once and would
        // carry the setting into later ones.
        ContentManager::SetInMemory(false);
        std::set<std::string> seen;
        for (const auto& list : ids) {
            ASSERT_EQ(list.size(), std::size_t(kEach));
            for (const ContentId& id : list) {
                ASSERT_NE(id, UuId::INVALID_UUID);
                std::unique_ptr<ContentInfo> info(first.GetContentInfoN(id));
                EXPECT_TRUE(info);
                seen.insert(id.ToString().ToUtf8());
            }
        }
        // 4 threads with 25 pictures each must give 100 different identifiers.
        EXPECT_EQ(seen.size(), std::size_t(kThreads * kEach));
        if (inMemory) {
            EXPECT_FALSE(std::filesystem::exists(mDir.file("state"))) << "on disk";
        }
    }
}

TEST(UuId, TextFormRoundTripsAndBadTextIsRefused)
{
    EXPECT_EQ(UuId::INVALID_UUID.ToString(), String("00000000-0000-0000-0000-000000000000"));
    UuId id;
    // Upper-case digits are accepted, but the text form is written in lower case.
    ASSERT_EQ(UuId::Parse("0123ABCD-4567-89ab-cdef-0123456789AB", id), E_SUCCESS);
    EXPECT_EQ(id.ToString(), String("0123abcd-4567-89ab-cdef-0123456789ab"));
    EXPECT_TRUE(id.Equals(UuId(id)));
    EXPECT_FALSE(id.Equals(UuId::INVALID_UUID));
    // The same text held in a String is not equal: the type counts, not only the value.
    EXPECT_FALSE(id.Equals(String("0123abcd-4567-89ab-cdef-0123456789ab")));
    for (const char* bad :
         {"", "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef-0123456789abc",
          "0123abcd+4567-89ab-cdef-0123456789ab", "0123abcd-4567-89ab-cdef-0123456789ag",
          "0123abcd4-567-89ab-cdef-0123456789ab"}) {
        // Starts from a valid identifier so that a refused parse can be seen to leave it alone.
        UuId out = id;
        EXPECT_EQ(UuId::Parse(bad, out), E_INVALID_ARG) << bad;
        EXPECT_EQ(out, id) << bad;
    }
}
