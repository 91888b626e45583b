// What the build makes of res/, read the way the program reads it through /Res: the icons
// decoded by the image library, the strings by the application's resources, and the help pages
// with every link they hold.
#include "imaging/Files.h"
#include "platform/app/AppResource.h"
#include "platform/io/VirtualFolders.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

using namespace Osp::Base;
using Osp::Io::VirtualFolders;
namespace fs = std::filesystem;

namespace {

class Resources : public testing::Test
{
protected:
    void SetUp() override { VirtualFolders::Mount("/Res", VERBELO_RES_DIR); }
    void TearDown() override { VirtualFolders::Mount("/Res", ""); }
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(Resources, IconsDecodeAtTheirExactSizesWithTransparentSurroundings)
{
    struct Icon
    {
        const char* path;
        int width, height;
    };
    const Icon icons[] = {
        {"/Res/WQmobile.png", 76, 76},   {"/Res/WQflash.png", 76, 76},
        {"/Res/WQflashcam.png", 76, 76}, {"/Res/WQpending.png", 76, 76},
        {"/Res/WQfolder.png", 76, 76},   {"/Res/WQerror.png", 76, 76},
        {"/Res/zorp32.png", 32, 32},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.path);
        std::unique_ptr<Osp::Graphics::Bitmap> bmp(
            LuFunctions::getBmpFrom(icon.path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->GetWidth(), icon.width);
        EXPECT_EQ(bmp->GetHeight(), icon.height);
        EXPECT_EQ(bmp->GetPixelColorFormat(), Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        int transparent = 0, opaque = 0;
        for (std::uint32_t pixel : TestBitmaps::Words(*bmp)) {
            transparent += (pixel >> 24) == 0;
            opaque += (pixel >> 24) == 0xFF;
        }
        EXPECT_GT(transparent, 0) << "the icon fills its whole square";
        EXPECT_GT(opaque, 0) << "the icon has no solid drawing";
    }
}

TEST_F(Resources, StringsOfTheBrowserAndTheWebFormAreThereAndLinksNamePages)
{
    const char* const keys[] = {
        "IDS_BACK",
        "IDS_DONOTSHOWAGAIN",
        "IDS_ERROR",
        "IDS_INFO",
        "IDS_FILE_CAMERA",
        "IDS_FILE_CARD",
        "IDS_FILE_PHONE",
        "IDS_FILE_EDITOR",
        "IDS_FILE_GOUP",
        "IDS_FILE_HELP",
        "IDS_FILE_LOADEDHINT_TEXT",
        "IDS_FILE_SHORTNHINT_TEXT",
        "IDS_PREVIEWHINT_TITLE",
        "IDS_FILE_MODEHINT_TITLE",
        "IDS_FILE_MODEHINT_TEXT",
        "IDS_FILE_TOGGLE_TO_HICOL",
        "IDS_FILE_TOGGLE_TO_HIRES",
        "IDS_FILE_TOGGLE_TO_OWNBROWSE",
        "IDS_FILE_TOGGLE_TO_SYSBROWSE",
        "IDS_FILE_UNSUPPORTED_IMG", "IDS_FILE_NOCAMERA", "IDS_FILE_NOPICKER",
    };
    // The addresses that the forms hand to the web form: pages of /Res.
    const char* const links[] = {
        "IDS_FILE_LINKHELP",    "IDS_STD_LINKHELPFILE", "IDS_STD_LINKHELPNONR",
        "IDS_STD_LINKHELPREVE", "IDS_STD_LINKHELPVIEW", "IDS_STD_LINKABOUT",
        "IDS_STD_LINKHINTS",
    };
    Osp::App::AppResource resource;
    ASSERT_EQ(resource.Construct(), E_SUCCESS);
    for (const char* key : keys) {
        String text;
        EXPECT_EQ(resource.GetString(key, text), E_SUCCESS) << key;
        EXPECT_FALSE(text.IsEmpty()) << key;
    }
    for (const char* key : links) {
        String address;
        ASSERT_EQ(resource.GetString(key, address), E_SUCCESS) << key;
        EXPECT_TRUE(address.StartsWith("/Res/help/", 0)) << key << ": " << address.ToUtf8();
        std::string real;
        EXPECT_EQ(VirtualFolders::ToReal(address, real), E_SUCCESS) << key;
        EXPECT_TRUE(fs::is_regular_file(real)) << key << ": " << address.ToUtf8();
    }
}

TEST_F(Resources, HelpPagesHaveTitlesAndEveryLocalLinkLeadsToAFileOfRes)
{
    const fs::path root = fs::path(VERBELO_RES_DIR).lexically_normal();
    const std::regex title("<title>\\s*[^<\\s][^<]*</title>", std::regex::icase);
    const std::regex link("(?:href|src)\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    int pages = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "help")) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string html = readFile(entry.path());
        EXPECT_TRUE(std::regex_search(html, title)) << "no title";
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1];
            // Web addresses open in the desktop's browser; everything else must be ours.
            if (target.rfind("https://", 0) == 0) continue;
            const std::string file = target.substr(0, target.find('#'));
            if (file.empty()) continue; // a place in the same page
            const fs::path resolved = (entry.path().parent_path() / file).lexically_normal();
            const fs::path inside = resolved.lexically_relative(root);
            EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << target << " leaves /Res";
            EXPECT_TRUE(fs::is_regular_file(resolved)) << target << " is missing";
        }
    }
    EXPECT_GE(pages, 7);
}
