/*
 * Checks a typed key-value registry that works in memory and is kept in a SQLite file. Construct
 * loads the file, Get, Add, Set and Remove act on the loaded values, and only Save writes them
 * back. Most checks of stored data therefore open a second registry on the same path. A file that
 * cannot be read as a registry is moved aside under a ".damaged" name and the registry starts
 * empty. The last test kills a child process during Save, so it needs POSIX fork, pipes and
 * signals.
 */
#include "platform/app/AppRegistry.h"
#include "platform/base/Integer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace Osp::Base;
using Osp::App::AppRegistry;

namespace {

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A database made directly with SQLite, for files this registry did not write.
void makeDatabase(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it, which goes on with the
    // failure recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(AppRegistry, KeepsTypedValuesAndSavesThem)
{
    TempDir dir;
    const std::string file = dir.file("registry.sqlite");
    // Covers characters of two, three and four UTF-8 bytes. The last one also takes two UTF-16
    // units, so a conversion that works unit by unit would break it.
    const String wide(u"/Media/Images/Bild \u00e4\u20ac\U0001F600.jpg");
    {
        AppRegistry reg;
        ASSERT_EQ(reg.Construct(file), E_SUCCESS);
        // Set never creates a key: both calls fail while the registry is empty, and Add has to
        // come first.
        EXPECT_EQ(reg.Set("verLASTFORM", String("fileForm")), 0xA0000835u) << "missing key";
        EXPECT_EQ(reg.Set("stdSHOWHIDECONTROLS", 1), 0xA0000835u);
        EXPECT_EQ(reg.Add("verLASTFORM", String("fileForm")), E_SUCCESS);
        // The refused Add must not replace the value, which is still "fileForm" after the reload.
        EXPECT_EQ(reg.Add("verLASTFORM", String("webForm")), E_OBJ_ALREADY_EXIST);
        EXPECT_EQ(reg.Add("stdSHOWHIDECONTROLS", 1), E_SUCCESS);
        EXPECT_EQ(reg.Add("filDIRPATH", wide), E_SUCCESS);
        // An empty string is a value of its own and must come back as present, not as a missing
        // key.
        EXPECT_EQ(reg.Add("webURL", String()), E_SUCCESS);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int and
        // would give the literal a wider type.
        EXPECT_EQ(reg.Add("funSTDSETBRIG", -2147483647 - 1), E_SUCCESS);
        EXPECT_EQ(reg.Add("", 1), E_INVALID_ARG);
        EXPECT_EQ(reg.Set("stdSHOWHIDECONTROLS", 0), E_SUCCESS);
        EXPECT_EQ(reg.Add("gone", 5), E_SUCCESS);
        EXPECT_EQ(reg.Remove("gone"), E_SUCCESS);
        EXPECT_EQ(reg.Remove("gone"), E_KEY_NOT_FOUND);

        // A value of the wrong type is refused and the output left alone.
        int number = 77;
        String text("unchanged");
        EXPECT_EQ(reg.Get("verLASTFORM", number), E_INVALID_ARG);
        EXPECT_EQ(number, 77);
        EXPECT_EQ(reg.Get("stdSHOWHIDECONTROLS", text), E_INVALID_ARG);
        EXPECT_EQ(text, String("unchanged"));
        EXPECT_EQ(reg.Get("nothing", number), E_KEY_NOT_FOUND);
        EXPECT_EQ(number, 77);
        ASSERT_EQ(reg.Save(), E_SUCCESS);
        // Changed after Save and then dropped with the registry, so the reload also proves that
        // destruction does not save.
        EXPECT_EQ(reg.Set("verLASTFORM", String("not saved")), E_SUCCESS);
    }
    AppRegistry reg;
    ASSERT_EQ(reg.Construct(file), E_SUCCESS);
    String text;
    int number = 0;
    EXPECT_EQ(reg.Get("verLASTFORM", text), E_SUCCESS);
    EXPECT_EQ(text, String("fileForm")) << "only Save writes";
    EXPECT_EQ(reg.Get("filDIRPATH", text), E_SUCCESS);
    EXPECT_EQ(text, wide);
    EXPECT_EQ(reg.Get("webURL", text), E_SUCCESS);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(reg.Get("stdSHOWHIDECONTROLS", number), E_SUCCESS);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(reg.Get("funSTDSETBRIG", number), E_SUCCESS);
    EXPECT_EQ(number, -2147483647 - 1);
    EXPECT_EQ(reg.Get("gone", number), E_KEY_NOT_FOUND);
    // Set takes a value of the other type, so a damaged value can be repaired.
    EXPECT_EQ(reg.Set("verLASTFORM", 3), E_SUCCESS);
    EXPECT_EQ(reg.Get("verLASTFORM", number), E_SUCCESS);
    EXPECT_EQ(number, 3);
}

TEST(AppRegistry, RefusesUseBeforeConstructAndUnusablePlaces)
{
    TempDir dir;
    AppRegistry unconstructed;
    int number = 0;
    EXPECT_EQ(unconstructed.Get("k", number), E_INVALID_STATE);
    EXPECT_EQ(unconstructed.Add("k", 1), E_INVALID_STATE);
    EXPECT_EQ(unconstructed.Save(), E_INVALID_STATE);

    AppRegistry noFolder;
    // Construct reports the missing folder and does not create it.
    EXPECT_EQ(noFolder.Construct(dir.file("missing/registry.sqlite")), E_IO);
    EXPECT_FALSE(exists(dir.file("missing")));
    AppRegistry folderInTheWay;
    // A folder at the path is an I/O error. Unlike a damaged file, it is not renamed out of the
    // way.
    std::filesystem::create_directory(dir.file("registry.sqlite"));
    EXPECT_EQ(folderInTheWay.Construct(dir.file("registry.sqlite")), E_IO);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("registry.sqlite"))) << "left alone";

    AppRegistry twice;
    ASSERT_EQ(twice.Construct(dir.file("a.sqlite")), E_SUCCESS);
    EXPECT_EQ(twice.Construct(dir.file("b.sqlite")), E_INVALID_STATE);
}

TEST(AppRegistry, ZeroByteFileIsAnEmptyRegistry)
{
    TempDir dir;
    const std::string file = dir.write("registry.sqlite", "");
    {
        AppRegistry reg;
        ASSERT_EQ(reg.Construct(file), E_SUCCESS);
        int number = 0;
        EXPECT_EQ(reg.Get("verUSEHIGHCOLOURMODE", number), E_KEY_NOT_FOUND);
        ASSERT_EQ(reg.Add("verUSEHIGHCOLOURMODE", 1), E_SUCCESS);
        ASSERT_EQ(reg.Save(), E_SUCCESS);
    }
    EXPECT_FALSE(exists(file + ".damaged")) << "nothing worth keeping";
    AppRegistry reg;
    ASSERT_EQ(reg.Construct(file), E_SUCCESS);
    int number = 0;
    EXPECT_EQ(reg.Get("verUSEHIGHCOLOURMODE", number), E_SUCCESS);
    EXPECT_EQ(number, 1);
}

TEST(AppRegistry, DamagedFilesAreSetAsideAndTheRegistryStartsEmpty)
{
    // Each file is made by a function, since some need SQLite to write them.
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // Returns a function that holds its own copy of the bytes, since it runs long after this call.
    // The temporary stream closes at the end of its statement, so the file is complete when the
    // maker returns.
    auto write = [](std::string bytes) {
        return [bytes](const std::string& path) { std::ofstream(path, std::ios::binary) << bytes; };
    };
    // A saved registry of 500 keys, for the damage to fall on.
    auto savedRegistry = [](const std::string& path) {
        AppRegistry reg;
        ASSERT_EQ(reg.Construct(path), E_SUCCESS);
        for (int i = 0; i < 500; ++i) reg.Add(String("key") + Integer::ToString(i), i);
        ASSERT_EQ(reg.Save(), E_SUCCESS);
    };
    auto truncatedRegistry = [savedRegistry](const std::string& path) {
        savedRegistry(path);
        std::filesystem::resize_file(path, 3000);
    };
    auto scribbledRegistry = [savedRegistry](const std::string& path) {
        savedRegistry(path);
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 4104 to 4703. The first 4096 bytes, with the SQLite header, stay
        // intact, so the damage does not show at the start of the file.
        f.seekp(4096 + 8);
        f << std::string(600, '\x5a');
    };
    // The cases run from files that are no database at all to sound databases with the wrong
    // content. "header only" is 16 + 84 = 100 bytes, the length of a SQLite header, and its
    // explicit size of 16 keeps the closing zero byte of the signature.
    const Case cases[] = {
        {"garbage", write("verLASTFORM=fileForm\nthis is no database\n")},
        {"header only", write(std::string("SQLite format 3\0", 16) + std::string(84, '\xff'))},
        {"truncated", truncatedRegistry},
        {"scribbled page", scribbledRegistry},
        {"foreign database", [](const std::string& p) { makeDatabase(p, "CREATE TABLE t(x)"); }},
        {"real value",
         [](const std::string& p) {
             makeDatabase(p, "CREATE TABLE registry(key TEXT PRIMARY KEY, value);"
                             "INSERT INTO registry VALUES('verLASTFORM', 2.5)");
         }},
        {"value beyond int",
         [](const std::string& p) {
             // 4294967296 is 2 to the power 32, which would turn into 0 if it were cut down to 32
             // bits. It must count as damage instead.
             makeDatabase(p, "CREATE TABLE registry(key TEXT PRIMARY KEY, value);"
                             "INSERT INTO registry VALUES('k', 4294967296)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("registry.sqlite");
        c.make(file);
        // Read before Construct, which moves the file away and leaves the path free for the new
        // registry.
        const std::string original = dir.read("registry.sqlite");
        // The first round must set the file aside as ".damaged". The second meets the same damage
        // with that name taken and must use ".damaged-2".
        for (const char* aside : {"registry.sqlite.damaged", "registry.sqlite.damaged-2"}) {
            {
                AppRegistry reg;
                ASSERT_EQ(reg.Construct(file), E_SUCCESS);
                int number = 0;
                // The "real value" file does hold this key, so one bad value discards the whole
                // file.
                EXPECT_EQ(reg.Get("verLASTFORM", number), E_KEY_NOT_FOUND);
                EXPECT_EQ(reg.Add("verLASTFORM", 1), E_SUCCESS);
                EXPECT_EQ(reg.Save(), E_SUCCESS);
            }
            EXPECT_EQ(dir.read(aside), original) << aside << " keeps what was there";
            // Built under another name because the path now holds a good registry, to which the
            // makers would add or on which their CREATE TABLE could fail. The rename then replaces
            // it with the same bytes as before.
            c.make(file + ".again"); // the same damage once more: the first copy is kept too
            std::filesystem::rename(file + ".again", file);
        }
        EXPECT_EQ(dir.read("registry.sqlite.damaged"), original);
    }
}

TEST(AppRegistry, KilledInTheMiddleOfSaveLeavesOldOrNewValuesNeverAMix)
{
    constexpr int KEYS = 4000;
    constexpr int ATTEMPTS = 20;
    TempDir dir;
    const std::string file = dir.file("registry.sqlite");
    // Each value names its generation and key, such as "gen3-17", so a value left from another
    // save or stored under the wrong key is noticed.
    auto valueOf = [](int generation, int key) {
        return String("gen") + Integer::ToString(generation) + "-" + Integer::ToString(key);
    };
    auto keyOf = [](int key) { return String("key") + Integer::ToString(key); };

    std::chrono::microseconds saveTime;
    {
        AppRegistry reg;
        ASSERT_EQ(reg.Construct(file), E_SUCCESS);
        for (int k = 0; k < KEYS; ++k) reg.Add(keyOf(k), valueOf(0, k));
        reg.Add("generation", 0);
        // Only Save is timed, as the kill times below are scaled to it.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(reg.Save(), E_SUCCESS);
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }

    // The fixed seed repeats the same random sequence in each run, though the delays still scale
    // with the measured save time.
    std::mt19937 random(20240611);
    // The generation known to be in the file, at first the 0 saved above.
    int committed = 0;
    int oldKept = 0;
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        // Through this pipe the child reports that it is about to save, so the time it spends
        // loading and preparing is not counted in the delay.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child prepares the next generation in memory, says so, and saves.
            close(ready[0]);
            AppRegistry reg;
            // _exit skips the exit handlers and stream buffers copied from the test process.
            // Leaving early also closes the pipe, so the parent's read returns 0 and its assertion
            // fails.
            if (reg.Construct(file) != E_SUCCESS) _exit(2);
            for (int k = 0; k < KEYS; ++k) reg.Set(keyOf(k), valueOf(attempt, k));
            reg.Set("generation", attempt);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(3);
            reg.Save();
            _exit(0);
        }
        // The parent must drop its own write end, or its read would wait forever for a child that
        // died without reporting.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Moments spread over the save and a little beyond, with some jitter.
        const auto span = saveTime.count() * 3 / 2;
        // With a save of 20000 us the span is 30000 us: attempt 1 waits 0 us, attempt 2 waits 1578
        // us and attempt 20 the full 30000 us, each plus up to 1500 us of jitter.
        const auto at = span * (attempt - 1) / (ATTEMPTS - 1) +
                        std::uniform_int_distribution<long>(0, span / ATTEMPTS)(random);
        usleep(useconds_t(at));
        // The child may have finished already. Its process id stays reserved until waitpid
        // collects it, so the signal cannot hit another process.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        SCOPED_TRACE("attempt " + std::to_string(attempt) + ", killed after " + std::to_string(at) +
                     " us");
        AppRegistry reg;
        ASSERT_EQ(reg.Construct(file), E_SUCCESS);
        ASSERT_FALSE(exists(file + ".damaged")) << "a killed save never damages the file";
        int generation = -1;
        ASSERT_EQ(reg.Get("generation", generation), E_SUCCESS);
        // Both outcomes are valid: the old generation if the kill came before the save took
        // effect, the new one if it came after.
        ASSERT_TRUE(generation == committed || generation == attempt) << generation;
        int mixed = 0;
        for (int k = 0; k < KEYS; ++k) {
            String value;
            if (reg.Get(keyOf(k), value) != E_SUCCESS || value != valueOf(generation, k)) ++mixed;
        }
        ASSERT_EQ(mixed, 0) << "keys that are not of generation " << generation;
        // Must run before committed is updated, since the comparison would then hold every time.
        oldKept += generation == committed;
        committed = generation;
    }
    // The count shows how the kills fell around the moment of saving. It is printed and not
    // asserted, because it depends on the speed of the machine.
    std::printf("save of %d keys: %lld us; killed saves that kept the old values: %d of %d\n", KEYS,
                static_cast<long long>(saveTime.count()), oldKept, ATTEMPTS);
}
