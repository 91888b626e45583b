/*
 * Checks the mapping between virtual paths and real ones in both directions. ToReal and ToVirtual
 * find the mount a path belongs to, resolve "." and "..", and refuse a path that climbs out. The
 * mounts, the state folder and the identity mode are shared state set by static calls, so the
 * tests change them step by step and the fixture resets them afterwards.
 */
#include "MountedFolders.h"

using namespace Osp::Base;
using Osp::Io::VirtualFolders;

using VirtualFoldersTest = MountedFolders;

TEST_F(VirtualFoldersTest, MapsPathsInsideTheMountAndRefusesEverythingElse)
{
    struct Case
    {
        const char* path;
        const char* real; // below pictures(); null when refused
    };
    // Climbing is judged against the mount: sub/.. stays inside, but ../Images is refused although
    // it would lead back in. "/Media/Images2" shares only its first letters with the mount, not a
    // whole folder name.
    const Case cases[] = {
        {"/Media/Images/a.jpg", "/a.jpg"},
        {"/Media/Images", ""},
        {"/Media/Images/", ""},
        {"/Media/Images//sub/./a.jpg", "/sub/a.jpg"},
        {"/Media/Images/sub/../a.jpg", "/a.jpg"},
        {"/Media/Images/..", nullptr},
        {"/Media/Images/../Images/a.jpg", nullptr},
        {"/Media/Images/sub/../../a.jpg", nullptr},
        {"/Media/Images2/a.jpg", nullptr},
        {"/Media", nullptr},
        {"/", nullptr},
        {"", nullptr},
        {"Media/Images/a.jpg", nullptr},
        {"/Storagecard/Media/Images/a.jpg", nullptr},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that the refused cases show the string really being emptied.
        std::string real = "unchanged";
        const result r = VirtualFolders::ToReal(c.path, real);
        if (c.real) {
            EXPECT_EQ(r, E_SUCCESS) << c.path;
            EXPECT_EQ(real, pictures() + c.real) << c.path;
        } else {
            EXPECT_EQ(r, E_ILLEGAL_ACCESS) << c.path;
            EXPECT_EQ(real, "") << c.path;
        }
    }
}

TEST_F(VirtualFoldersTest, LongestMountWinsAndRealPathsMapBack)
{
    // The next mount lies inside this one: b.jpg below matches both and goes to cardpics, while
    // Media/x.jpg matches just the shorter one and keeps its "Media" part under card.
    VirtualFolders::Mount("/Storagecard", mDir.file("card"));
    VirtualFolders::Mount("/Storagecard/Media/Images", mDir.file("cardpics"));
    std::string real;
    ASSERT_EQ(VirtualFolders::ToReal("/Storagecard/Media/Images/b.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, mDir.file("cardpics/b.jpg"));
    ASSERT_EQ(VirtualFolders::ToReal("/Storagecard/Media/x.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, mDir.file("card/Media/x.jpg"));

    String path;
    ASSERT_EQ(VirtualFolders::ToVirtual(mDir.file("cardpics/sub/b.jpg"), path), E_SUCCESS);
    EXPECT_EQ(path, String("/Storagecard/Media/Images/sub/b.jpg"));
    ASSERT_EQ(VirtualFolders::ToVirtual(pictures() + "/./a.jpg", path), E_SUCCESS);
    EXPECT_EQ(path, String("/Media/Images/a.jpg"));
    // As text this path starts with pictures(), but it leaves that folder once ".." is resolved.
    EXPECT_EQ(VirtualFolders::ToVirtual(pictures() + "/../x.jpg", path), E_ILLEGAL_ACCESS);
    EXPECT_EQ(VirtualFolders::ToVirtual(mDir.file("elsewhere/x.jpg"), path), E_ILLEGAL_ACCESS);
    EXPECT_TRUE(path.IsEmpty());

    ASSERT_EQ(VirtualFolders::Normalize("/Storagecard/Media/Images/./s/../b.jpg", path), E_SUCCESS);
    EXPECT_EQ(path, String("/Storagecard/Media/Images/b.jpg"));
}

TEST_F(VirtualFoldersTest, RemountUnmountAndStateFolder)
{
    EXPECT_TRUE(VirtualFolders::IsMounted("/Media/Images/"));
    EXPECT_FALSE(VirtualFolders::IsMounted("/Media"));
    // Mounting the same virtual folder again replaces its real folder.
    VirtualFolders::Mount("/Media/Images", mDir.file("other"));
    std::string real;
    ASSERT_EQ(VirtualFolders::ToReal("/Media/Images/a.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, mDir.file("other/a.jpg"));
    // An empty real folder takes the mount away.
    VirtualFolders::Mount("/Media/Images", "");
    EXPECT_FALSE(VirtualFolders::IsMounted("/Media/Images"));
    EXPECT_EQ(VirtualFolders::ToReal("/Media/Images/a.jpg", real), E_ILLEGAL_ACCESS);

    VirtualFolders::SetStateDir(mDir.file("state"));
    EXPECT_EQ(VirtualFolders::GetStateDir(), mDir.file("state"));
    // No test mounts /Home: it follows the state folder, and is refused again once that is set to
    // empty.
    ASSERT_EQ(VirtualFolders::ToReal("/Home/edit.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, mDir.file("state/Home/edit.jpg"));
    VirtualFolders::SetStateDir("");
    EXPECT_EQ(VirtualFolders::ToReal("/Home/edit.jpg", real), E_ILLEGAL_ACCESS);
}

TEST_F(VirtualFoldersTest, IdentityModeMapsAbsolutePathsToThemselves)
{
    VirtualFolders::SetIdentity(true);
    std::string real;
    ASSERT_EQ(VirtualFolders::ToReal("/tmp/x/../y.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, "/tmp/y.jpg");
    ASSERT_EQ(VirtualFolders::ToReal("/", real), E_SUCCESS);
    EXPECT_EQ(real, "/");
    // The root has nothing above it, so ".." is refused here and not dropped.
    EXPECT_EQ(VirtualFolders::ToReal("/..", real), E_ILLEGAL_ACCESS);
    EXPECT_EQ(VirtualFolders::ToReal("relative.jpg", real), E_ILLEGAL_ACCESS);
    String path;
    ASSERT_EQ(VirtualFolders::ToVirtual("/tmp/./y.jpg", path), E_SUCCESS);
    EXPECT_EQ(path, String("/tmp/y.jpg"));

    // A mount still wins over the identity (the tool's resources live under /Res).
    VirtualFolders::Mount("/Res", "/opt/res");
    ASSERT_EQ(VirtualFolders::ToReal("/Res/strings/en.txt", real), E_SUCCESS);
    EXPECT_EQ(real, "/opt/res/strings/en.txt");
    // Only whole folder names match a mount, so /Resources is not under /Res and falls to the
    // identity.
    ASSERT_EQ(VirtualFolders::ToReal("/Resources/a.jpg", real), E_SUCCESS);
    EXPECT_EQ(real, "/Resources/a.jpg");
    // A path that leaves its mount is refused outright; it is not resolved first and then handed
    // to the identity.
    EXPECT_EQ(VirtualFolders::ToReal("/Res/../etc/passwd", real), E_ILLEGAL_ACCESS);
}
