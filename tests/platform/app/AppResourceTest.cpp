/*
 * Checks how keyed texts are read from a strings file below the virtual folder /Res. The fixture
 * mounts a temporary folder there; its tests write strings/en.txt into it, construct an
 * AppResource and compare both the result codes and the text handed back. The last test mounts the
 * program's own resources instead. The mount is shared by the whole process, so it has to be in
 * place before Construct and is taken away again at the end.
 */
#include "platform/app/AppResource.h"
#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Osp::Base;
using Osp::App::AppResource;
using Osp::Io::VirtualFolders;

namespace {

// /Res mounted on a folder of the test's own for as long as it runs.
class ResourceFolder : public testing::Test
{
protected:
    void SetUp() override { VirtualFolders::Mount("/Res", dir.path()); }
    // Mounting an empty path unmounts /Res. This runs before `dir` is destroyed, so the mount does
    // not outlive its folder.
    void TearDown() override { VirtualFolders::Mount("/Res", ""); }

    TempDir dir;
};

} // namespace

TEST_F(ResourceFolder, ReadsKeysAsPlainTextWithLineBreaks)
{
    // A backslash followed by n in the file becomes a line break, while the backslashes of
    // C:\temp\files stay as they are. A line splits at its first equals sign, so IDS_PATH keeps "
    // = x=y". The IDS_WIDE literal is broken before its "e" because \x9f would otherwise take that
    // letter as another hex digit.
    dir.write("strings/en.txt", "IDS_ERROR=Error\r\n"
                                "# a comment without an equals sign\n"
                                "\n"
                                "IDS_STD_NOMEMFORLOAD=Not enough memory.\\nTry a smaller picture.\n"
                                "IDS_PATH=C:\\temp\\files = x=y\n"
                                "IDS_EMPTY=\n"
                                "IDS_WIDE=Gr\xc3\xb6\xc3\x9f"
                                "e \xe2\x82\xac\n"
                                "=no key\n"
                                "IDS_ERROR=Fehler");
    AppResource res;
    // With no language given, the texts come from strings/en.txt.
    ASSERT_EQ(res.Construct(), E_SUCCESS);
    struct Case
    {
        const char* key;
        String text;
    };
    const Case cases[] = {
        {"IDS_ERROR", "Fehler"}, // the later line wins, and the last line needs no line end
        {"IDS_STD_NOMEMFORLOAD", "Not enough memory.\nTry a smaller picture."},
        {"IDS_PATH", "C:\\temp\\files = x=y"},
        {"IDS_EMPTY", ""},
        {"IDS_WIDE", String(u"Gr\u00f6\u00dfe \u20ac")},
    };
    for (const Case& c : cases) {
        // Starts with other text, so IDS_EMPTY passes only if the string is really overwritten
        // with nothing.
        String text("stale");
        EXPECT_EQ(res.GetString(c.key, text), E_SUCCESS) << c.key;
        EXPECT_EQ(text.ToUtf8(), c.text.ToUtf8()) << c.key;
    }
    String text("stale");
    EXPECT_EQ(res.GetString("IDS_MISSING", text), E_OBJ_NOT_FOUND);
    EXPECT_TRUE(text.IsEmpty());
    // The line "=no key" does not create an entry for the empty key.
    EXPECT_EQ(res.GetString("", text), E_OBJ_NOT_FOUND);
    EXPECT_EQ(res.GetString("# a comment without an equals sign", text), E_OBJ_NOT_FOUND);
}

TEST_F(ResourceFolder, ConstructFailsWithoutItsFile)
{
    dir.write("strings/en.txt", "IDS_ERROR=Error\n");
    AppResource unconstructed;
    String text("stale");
    // Asking before Construct fails and still clears the output string.
    EXPECT_EQ(unconstructed.GetString("IDS_ERROR", text), E_INVALID_STATE);
    EXPECT_TRUE(text.IsEmpty());

    struct Case
    {
        const char* language;
        result expected;
    };
    // "../strings/en" would lead back to the file that exists, so the refusal comes from checking
    // the name and not from a failed open.
    for (Case c : {Case{"de", E_FILE_NOT_FOUND}, Case{"../strings/en", E_INVALID_ARG},
                   Case{"en/../en", E_INVALID_ARG}, Case{"", E_INVALID_ARG}}) {
        AppResource res;
        EXPECT_EQ(res.Construct(c.language), c.expected) << c.language;
    }
    // An unmounted folder gives a different error from a missing file in a mounted one.
    VirtualFolders::Mount("/Res", "");
    AppResource unmounted;
    EXPECT_EQ(unmounted.Construct(), E_ILLEGAL_ACCESS);
}

TEST(AppResource, TheProgramsEnglishTextsNameTheProvider)
{
    VirtualFolders::Mount("/Res", VERBELO_SOURCE_DIR "/res");
    AppResource res;
    ASSERT_EQ(res.Construct("en"), E_SUCCESS);
    String text;
    EXPECT_EQ(res.GetString("IDS_FUNC_PROVIDER", text), E_SUCCESS);
    EXPECT_EQ(text, String("Verbelo"));
    VirtualFolders::Mount("/Res", "");
}
