// The editor's command line and the media picker's answers.
#include "platform/desktop/DesktopOptions.h"
#include "platform/base/runtime/UserEventReceiver.h"
#include "platform/desktop/MediaPickerProvider.h"
#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Osp;
using namespace Osp::Desktop;

namespace {
// Puts a program name in front, as main() would receive it, and returns the parser's own answer.
// Taking args by value leaves the caller's list unchanged.
bool parse(std::vector<std::string> args, DesktopOptions& out, std::string& error)
{
    args.insert(args.begin(), "verbelo");
    // The pointers are taken after the insert, which may move the strings. They point into args
    // and are good until this function returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseDesktopOptions(int(argv.size()), argv.data(), out, error);
}
} // namespace

TEST(DesktopOptions, ReadsFoldersScaleAndHelp)
{
    DesktopOptions o;
    std::string error;
    // Mixes "--name value" with "--name=value". The bare "--" ends the options, so the second
    // --pictures lands in rest and neither asks for a value nor replaces /p.
    ASSERT_TRUE(parse({"--pictures", "/p", "--card=/c", "--state", "/s", "--res=/r", "--scale", "3",
                       "--", "--pictures"},
                      o, error));
    EXPECT_EQ(o.pictures, "/p");
    EXPECT_EQ(o.card, "/c");
    EXPECT_EQ(o.state, "/s");
    EXPECT_EQ(o.res, "/r");
    EXPECT_EQ(o.scale, 3);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.rest, (std::vector<std::string>{"verbelo", "--pictures"}));
    ASSERT_TRUE(parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_NE(DesktopHelpText().find("--scale N"), std::string::npos);

    // In order: a missing value, a scale too low and one too high (3 passed above), a number with
    // a tail, an unknown option, an empty value.
    const std::vector<std::string> wrong[] = {{"--pictures"},    {"--scale", "0"}, {"--scale=5"},
                                              {"--scale", "2x"}, {"--colour"},     {"--card="}};
    for (const auto& args : wrong) EXPECT_FALSE(parse(args, o, error)) << args[0];
}

TEST(DesktopOptions, ShortHelpAndVersionAreFlagsUntilTheOptionsEnd)
{
    struct Case
    {
        std::vector<std::string> args;
        bool help, version;
        std::vector<std::string> rest;
    };
    // Words that are no option are kept in rest behind the program name. After "--", -h and
    // --version count as such words too.
    const Case cases[] = {
        {{"-h"}, true, false, {"verbelo"}},
        {{"--version", "a.jpg"}, false, true, {"verbelo", "a.jpg"}},
        {{"a.jpg", "--", "-h", "--version"}, false, false, {"verbelo", "a.jpg", "-h", "--version"}},
    };
    for (const Case& c : cases) {
        DesktopOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << c.args[0] << ": " << error;
        EXPECT_EQ(o.help, c.help) << c.args[0];
        EXPECT_EQ(o.version, c.version) << c.args[0];
        EXPECT_EQ(o.rest, c.rest) << c.args[0];
    }
    std::string error;
    DesktopOptions o;
    EXPECT_FALSE(parse({"--version=2"}, o, error));
    // Run from the build tree, the program takes the build's resources and says so.
    EXPECT_NE(DesktopHelpText().find(std::string("(default: ") + VERBELO_RES_DIR + ")\n"),
              std::string::npos)
        << DesktopHelpText();
}

TEST(MediaPicker, AnswersWithAVirtualPathInsideThePictureFolders)
{
    TempDir root;
    QDir().mkpath(QString::fromStdString(root.file("pictures/trip")));
    // The mounts are static state that outlives this test, so they are cleared before and after
    // it.
    Io::VirtualFolders::UnmountAll();
    Io::VirtualFolders::Mount("/Media/Images", root.file("pictures"));
    // The list and its strings belong to the caller: the texts are copied out before both are
    // deleted.
    const auto answer = [](const std::string& real) {
        Base::Collection::IList* list = MediaPickerProvider::AnswerForN(real);
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetCount(); ++i)
            texts.push_back(static_cast<Base::String*>(list->GetAt(i))->ToUtf8());
        Base::Runtime::DeleteListAndElements(list);
        return texts;
    };
    EXPECT_EQ(answer(root.file("pictures/trip/a.jpg")),
              (std::vector<std::string>{"Succeeded", "/Media/Images/trip/a.jpg"}));
    // An empty path means nothing was chosen. A path outside the mounted folder has no virtual
    // name, so Failed comes back alone.
    EXPECT_EQ(answer(""), (std::vector<std::string>{"Canceled"}));
    EXPECT_EQ(answer(root.file("elsewhere.jpg")), (std::vector<std::string>{"Failed"}));
    Io::VirtualFolders::UnmountAll();
}
