/*
 * Checks listing, opening and creating folders through virtual paths, on the real temporary folder
 * that the fixture mounts. A Directory must be constructed before ReadN gives an enumerator, and
 * MoveNext must succeed before there is a current entry. Files and links are made on the real side
 * and then looked up by their virtual path.
 */
#include "MountedFolders.h"

#include "platform/io/Directory.h"

#include <filesystem>
#include <map>
#include <memory>

using namespace Osp::Base;
using Osp::Io::Directory;
using Osp::Io::DirEntry;
using Osp::Io::DirEnumerator;

namespace {

// Name -> is a directory, for every entry of the folder; fails the test when it cannot be read.
std::map<std::string, bool> listing(const String& path)
{
    Directory dir;
    EXPECT_EQ(dir.Construct(path), E_SUCCESS);
    // The caller owns the enumerator; null means failure, with the reason in the last result.
    std::unique_ptr<DirEnumerator> e(dir.ReadN());
    std::map<std::string, bool> out;
    if (!e) {
        ADD_FAILURE() << "ReadN failed: " << std::hex << GetLastResult();
        return out;
    }
    // The first MoveNext steps onto the first entry, so nothing is skipped.
    while (e->MoveNext() == E_SUCCESS) {
        const DirEntry d = e->GetCurrentDirEntry();
        out[d.GetName().ToUtf8()] = d.IsDirectory();
    }
    return out;
}

} // namespace

TEST_F(MountedFolders, ListsEntriesWithDotsAndClassifiesLinksByTarget)
{
    namespace fs = std::filesystem;
    mDir.write("pictures/a.jpg", "x");
    mDir.write("pictures/.hidden.jpg", "x");
    fs::create_directories(pictures() + "/sub");
    // The link's target lies outside the mounted folder, yet the link is still listed, and as a
    // directory.
    fs::create_directories(mDir.file("outside"));
    fs::create_symlink(mDir.file("outside"), pictures() + "/linked");
    fs::create_symlink(mDir.file("nowhere"), pictures() + "/dangling");

    const std::map<std::string, bool> expected = {
        {".", true},   {"..", true},     {"a.jpg", false},    {".hidden.jpg", false},
        {"sub", true}, {"linked", true}, {"dangling", false},
    };
    EXPECT_EQ(listing("/Media/Images"), expected);
    // An empty folder still yields "." and "..".
    EXPECT_EQ(listing("/Media/Images/sub").size(), 2u);
}

TEST_F(MountedFolders, EnumeratorStartsBeforeTheFirstEntryAndStopsAfterTheLast)
{
    mDir.write("pictures/a.jpg", "x");
    Directory dir;
    ASSERT_EQ(dir.Construct("/Media/Images"), E_SUCCESS);
    std::unique_ptr<DirEnumerator> e(dir.ReadN());
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->GetCurrentDirEntry().GetName().IsEmpty());
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    int count = 0;
    while (e->MoveNext() == E_SUCCESS) ++count;
    // The three are ".", ".." and a.jpg.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(e->MoveNext(), E_OUT_OF_RANGE);
    EXPECT_TRUE(e->GetCurrentDirEntry().GetName().IsEmpty());
    e->Reset();
    EXPECT_EQ(e->MoveNext(), E_SUCCESS);
    EXPECT_FALSE(e->GetCurrentDirEntry().GetName().IsEmpty());
}

TEST_F(MountedFolders, ConstructRefusesWhatIsNotAReachableFolder)
{
    mDir.write("pictures/a.jpg", "x");
    struct Case
    {
        const char* path;
        result expected;
    };
    // A missing name and a plain file give different errors. The last two paths name real or
    // plausible folders but lie above the mount, so they are refused as illegal access.
    const Case cases[] = {
        {"/Media/Images/missing", E_FILE_NOT_FOUND},
        {"/Media/Images/a.jpg", E_INVALID_ARG},
        {"/Media/Images/..", E_ILLEGAL_ACCESS},
        {"/Media", E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        Directory dir;
        EXPECT_EQ(dir.Construct(c.path), c.expected) << c.path;
    }
    Directory unconstructed;
    EXPECT_EQ(unconstructed.ReadN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
}

TEST_F(MountedFolders, CreateMakesFoldersInsideTheMountOnly)
{
    // The parent "a" is missing, and it is made only when the second argument is true.
    EXPECT_EQ(Directory::Create("/Media/Images/a/b"), E_FILE_NOT_FOUND);
    EXPECT_EQ(Directory::Create("/Media/Images/a/b", true), E_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(pictures() + "/a/b"));
    EXPECT_EQ(Directory::Create("/Media/Images/a"), E_FILE_ALREADY_EXIST);
    // Even with that argument, a folder that already exists is an error and not a success.
    EXPECT_EQ(Directory::Create("/Media/Images/a/b", true), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Directory::Create("/Media/Images/../x", true), E_ILLEGAL_ACCESS);
    // This is where the ".." would have led, so nothing may appear there.
    EXPECT_FALSE(std::filesystem::exists(mDir.file("x")));
}
