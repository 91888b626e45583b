/*
 * Checks the existence, attribute and removal calls of File on virtual paths. The fixture lays out
 * a file and a subfolder inside the mount and one file just outside it, so the calls can be tried
 * on both kinds of entry, on a missing name and on a path that climbs out.
 */
#include "MountedFolders.h"

#include "platform/io/File.h"

#include <filesystem>

using namespace Osp::Base;
using Osp::Io::File;
using Osp::Io::FileAttributes;

class FileTest : public MountedFolders
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates and mounts the folder these files go into.
        MountedFolders::SetUp();
        mDir.write("pictures/a.jpg", std::string(47, 'x'));
        std::filesystem::create_directories(pictures() + "/sub");
        mDir.write("outside.jpg", "x");
    }
};

TEST_F(FileTest, ExistenceOfFilesAndFoldersWithTheLastResult)
{
    struct Case
    {
        const char* path;
        bool exists;
        result last;
    };
    // A missing path is a plain no with E_SUCCESS; only the path out of the mount leaves an error,
    // though outside.jpg really exists.
    const Case cases[] = {
        {"/Media/Images/a.jpg", true, E_SUCCESS},
        {"/Media/Images/sub", true, E_SUCCESS},
        {"/Media/Images/missing.jpg", false, E_SUCCESS},
        {"/Media/Images/a.jpg/x", false, E_SUCCESS},
        {"/Media/Images/../outside.jpg", false, E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        // Starts from a result that none of the cases expects, so the one found below must have
        // been set by the call.
        SetLastResult(E_FAILURE);
        EXPECT_EQ(File::IsFileExist(c.path), c.exists) << c.path;
        EXPECT_EQ(GetLastResult(), c.last) << c.path;
    }
}

TEST_F(FileTest, AttributesGiveSizeAndKind)
{
    FileAttributes a;
    ASSERT_EQ(File::GetAttributes("/Media/Images/a.jpg", a), E_SUCCESS);
    EXPECT_EQ(a.GetFileSize(), 47);
    EXPECT_FALSE(a.IsDirectory());
    ASSERT_EQ(File::GetAttributes("/Media/Images/sub/", a), E_SUCCESS);
    EXPECT_TRUE(a.IsDirectory());
    EXPECT_EQ(File::GetAttributes("/Media/Images/missing.jpg", a), E_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastResult(), E_FILE_NOT_FOUND);
    EXPECT_EQ(File::GetAttributes("/Media/Images/../outside.jpg", a), E_ILLEGAL_ACCESS);
}

TEST_F(FileTest, RemoveTakesFilesOnly)
{
    EXPECT_EQ(File::Remove("/Media/Images/sub"), E_INVALID_ARG);
    EXPECT_TRUE(std::filesystem::is_directory(pictures() + "/sub"));
    EXPECT_EQ(File::Remove("/Media/Images/../outside.jpg"), E_ILLEGAL_ACCESS);
    EXPECT_TRUE(std::filesystem::exists(mDir.file("outside.jpg")));
    EXPECT_EQ(File::Remove("/Media/Images/missing.jpg"), E_FILE_NOT_FOUND);
    EXPECT_EQ(File::Remove("/Media/Images/a.jpg"), E_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/a.jpg"));
}
