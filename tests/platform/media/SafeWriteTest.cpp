// The no-overwrite write on every way it can publish, the fallbacks forced, and two processes
// racing for one free name.
#include "platform/media/SafeWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Osp;
using Media::PublishWay;
namespace fs = std::filesystem;

namespace {

// Sorted because a directory iterator gives no fixed order. It lists dot files too, so a leftover
// temporary shows up in the comparisons.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::ranges::sort(names);
    return names;
}

// "pic.jpg", then "pic (1).jpg", "pic (2).jpg", ... in the same folder.
Media::NextFreeName Numbered(const std::string& folder)
{
    // The counter lives in the closure and moves on with each call, so no name is offered twice.
    // After 50 names the call gives false and leaves `path` as it was.
    return [folder, n = 0](std::string& path) mutable {
        if (++n > 50) return false;
        path = folder + "/pic (" + std::to_string(n) + ").jpg";
        return true;
    };
}

// Borrows the string's storage: a temporary such as Bytes("first") lasts just to the end of the
// full expression, which covers the write.
const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

class SafeWriteWay : public ::testing::TestWithParam<PublishWay>
{
protected:
    void SetUp() override { Media::ForcePublishWay(GetParam()); }
    // The forced way outlives a test object, so it is put back for the tests that follow.
    void TearDown() override { Media::ForcePublishWay(PublishWay::Best); }
};

} // namespace

TEST_P(SafeWriteWay, PublishesNewNamesReplacesOnlyWhenAskedAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = dir.file("pic.jpg");
    ASSERT_EQ(Media::SafeWrite(path, Bytes("first"), 5, false), Base::E_SUCCESS);
    EXPECT_EQ(Media::SafeWrite(path, Bytes("second"), 6, false), Base::E_FILE_ALREADY_EXIST);
    EXPECT_EQ(dir.read("pic.jpg"), "first");

    // `next` goes in as the wanted name and comes back as the one taken; pic.jpg exists, so the
    // first numbered name is used.
    std::string next = path;
    ASSERT_EQ(Media::SafeWriteAsNew(next, Bytes("third"), 5, Numbered(dir.path())),
              Base::E_SUCCESS);
    EXPECT_EQ(next, dir.file("pic (1).jpg"));
    EXPECT_EQ(dir.read("pic (1).jpg"), "third");

    ASSERT_EQ(Media::SafeWrite(path, Bytes("fourth"), 6, true), Base::E_SUCCESS);
    EXPECT_EQ(dir.read("pic.jpg"), "fourth");
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"pic (1).jpg", "pic.jpg"}));
}

// Two writers that find the same name free at the same moment: one takes it, the other moves
// on to the next free one with its own bytes; nothing is lost or replaced.
TEST_P(SafeWriteWay, TwoProcessesSavingTheSameFreeNameKeepBothPictures)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        // The pipe serves as a starting gate: no byte is ever sent, and read() gives 0 once every
        // write end is closed.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        // Different letters and lengths make a mixed or truncated file differ from both.
        const std::string contents[2] = {std::string(200000, 'a'), std::string(150000, 'b')};
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                // The child's own copy of the write end would keep the pipe open, and its read
                // would never end.
                close(gate[1]);
                char c;
                // Both start writing when the gate opens.
                if (read(gate[0], &c, 1) != 0) _exit(3);
                std::string path = dir.file("pic.jpg");
                const Base::result r = Media::SafeWriteAsNew(
                    path, Bytes(contents[i]), contents[i].size(), Numbered(dir.path()));
                // _exit skips destructors, so the child does not destroy its copy of `dir` while
                // its sibling and the parent still use the folder.
                _exit(r == Base::E_SUCCESS ? 0 : 1);
            }
        }
        close(gate[0]);
        close(gate[1]); // opens the gate
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // A child killed by a signal fails here too, as do exit codes 1 (save failed) and 3
            // (gate broken).
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::vector<std::string> names = NamesIn(dir.path());
        ASSERT_EQ(names, (std::vector<std::string>{"pic (1).jpg", "pic.jpg"}));
        // Either child may win pic.jpg, so the contents are compared as a set; the same picture
        // written twice would leave one element and fail.
        const std::set<std::string> written = {dir.read(names[0]), dir.read(names[1])};
        EXPECT_EQ(written, (std::set<std::string>{contents[0], contents[1]}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SafeWriteWay,
                         ::testing::Values(PublishWay::Best, PublishWay::NamedTemporary,
                                           PublishWay::NamedLinked),
                         [](const auto& info) {
                             // The result becomes part of the test's name, where GoogleTest wants
                             // unique names of letters and digits.
                             switch (info.param) {
                             case PublishWay::Best:
                                 return "Best";
                             case PublishWay::NamedTemporary:
                                 return "NamedTemporary";
                             case PublishWay::NamedLinked:
                                 return "NamedLinked";
                             }
                             return "Unknown";
                         });
