// What the build makes of res/, read the way the program reads it through /Res: the icons
// decoded by the image library, the strings by the application's resources, the help pages
// with every link they hold, and the editor's form resource with the places of its controls.
#include "imaging/Files.h"
#include "platform/app/AppResource.h"
#include "platform/io/VirtualFolders.h"
#include "support/TestBitmaps.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

using namespace Osp::Base;
using Osp::Io::VirtualFolders;
namespace fs = std::filesystem;

namespace {

// Checks the built resource folder as data: sizes and transparency of the icons, presence and
// length of the strings, links and wording of the help pages, and the geometry of the editor's
// form. The fixture mounts the folder as /Res for each test, because the image and string readers
// take virtual paths. Where a test needs the disk itself, it either translates such a path or goes
// to the folder directly. Tables in the tests state what the program expects, so a changed icon,
// caption or button place has to be changed in its table as well.
class Resources : public testing::Test
{
protected:
    void SetUp() override { VirtualFolders::Mount("/Res", VERBELO_RES_DIR); }
    void TearDown() override { VirtualFolders::Mount("/Res", ""); }
};

// Reads the bytes unchanged, without converting line ends. A file that cannot be opened gives an
// empty string, which then fails the searches made in it.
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
    // The sizes of the editor's icons repeat the widths and heights of its buttons in the form
    // test at the end: 55 by 44, 40 by 44 and 26 by 44.
    const Icon icons[] = {
        {"/Res/WQmobile.png", 76, 76},
        {"/Res/WQflash.png", 76, 76},
        {"/Res/WQflashcam.png", 76, 76},
        {"/Res/WQpending.png", 76, 76},
        {"/Res/WQfolder.png", 76, 76},
        {"/Res/WQerror.png", 76, 76},
        {"/Res/zorp32.png", 32, 32},
        // The editor's buttons, each icon the size of its button.
        {"/Res/WQbrightne.png", 55, 44},
        {"/Res/WQbrighsel.png", 55, 44},
        {"/Res/WQgamma.png", 55, 44},
        {"/Res/WQgammasel.png", 55, 44},
        {"/Res/WQcontrast.png", 55, 44},
        {"/Res/WQcontrsel.png", 55, 44},
        {"/Res/WQsaturati.png", 55, 44},
        {"/Res/WQsatursel.png", 55, 44},
        {"/Res/WQauto.png", 40, 44},
        {"/Res/WQautosel.png", 40, 44},
        {"/Res/WQwb.png", 40, 44},
        {"/Res/WQwbsel.png", 40, 44},
        {"/Res/WQdec.png", 40, 44},
        {"/Res/WQdecsel.png", 40, 44},
        {"/Res/WQinc.png", 40, 44},
        {"/Res/WQincsel.png", 40, 44},
        {"/Res/WQreset.png", 40, 44},
        {"/Res/WQresetsel.png", 40, 44},
        {"/Res/WQ100.png", 26, 44},
        {"/Res/WQ100sel.png", 26, 44},
        // The wait animation's frames.
        {"/Res/WQwacl0.png", 64, 40},
        {"/Res/WQwacl1.png", 64, 40},
        {"/Res/WQwacl2.png", 64, 40},
        {"/Res/WQwacl3.png", 64, 40},
        {"/Res/WQwacl4.png", 64, 40},
        {"/Res/WQwacl5.png", 64, 40},
        {"/Res/WQwacl6.png", 64, 40},
        {"/Res/WQwacl7.png", 64, 40},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.path);
        std::unique_ptr<Osp::Graphics::Bitmap> bmp(
            LuFunctions::getBmpFrom(icon.path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        // Stops the whole test, since the checks after it use the bitmap; the icons further down
        // the table are then not looked at.
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->GetWidth(), icon.width);
        EXPECT_EQ(bmp->GetHeight(), icon.height);
        EXPECT_EQ(bmp->GetPixelColorFormat(), Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        int transparent = 0, opaque = 0;
        // The top byte of an ARGB word is its alpha: 0x00FFFFFF >> 24 is 0 and 0xFF102030 >> 24 is
        // 0xFF. Half-transparent pixels, as on smooth edges, count for neither side.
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
        "IDS_FILE_UNSUPPORTED_IMG",
        "IDS_FILE_NOCAMERA",
        "IDS_FILE_NOPICKER",
        "IDS_FILE_OUTSIDE_FOLDERS",
    };
    // The addresses that the forms hand to the web form: pages of /Res.
    const char* const links[] = {
        "IDS_FILE_LINKHELP",    "IDS_STD_LINKHELPFILE", "IDS_STD_LINKHELPNONR",
        "IDS_STD_LINKHELPREVE", "IDS_STD_LINKHELPVIEW", "IDS_STD_LINKABOUT",
        "IDS_STD_LINKHINTS",
    };
    Osp::App::AppResource resource;
    ASSERT_EQ(resource.Construct(), E_SUCCESS);
    // EXPECT lets the loop go on, so one run names all the missing keys.
    for (const char* key : keys) {
        String text;
        EXPECT_EQ(resource.GetString(key, text), E_SUCCESS) << key;
        EXPECT_FALSE(text.IsEmpty()) << key;
    }
    for (const char* key : links) {
        String address;
        // ASSERT here, because the address is used in the steps that follow.
        ASSERT_EQ(resource.GetString(key, address), E_SUCCESS) << key;
        EXPECT_TRUE(address.StartsWith("/Res/help/", 0)) << key << ": " << address.ToUtf8();
        std::string real;
        // Having the right beginning is not enough: the address is translated to its place on
        // disk, and a regular file must lie there, not a folder.
        EXPECT_EQ(VirtualFolders::ToReal(address, real), E_SUCCESS) << key;
        EXPECT_TRUE(fs::is_regular_file(real)) << key << ": " << address.ToUtf8();
    }
}

TEST_F(Resources, HelpPagesHaveTitlesAndEveryLocalLinkLeadsToAFileOfRes)
{
    // Normalised in the same way as the link targets below, because the two are compared by their
    // text and not by asking the disk.
    const fs::path root = fs::path(VERBELO_RES_DIR).lexically_normal();
    // Needs a character other than a blank or "<" after any leading blanks, so "<title> </title>"
    // counts as no title.
    const std::regex title("<title>\\s*[^<\\s][^<]*</title>", std::regex::icase);
    // Group 1 is the target between double quotes. A link written with single quotes would not be
    // found, so the pages have to use double ones.
    const std::regex link("(?:href|src)\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    int pages = 0;
    // Looks at the folder itself and not below it, so a page in a subfolder would go unchecked.
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "help")) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string html = readFile(entry.path());
        EXPECT_TRUE(std::regex_search(html, title)) << "no title";
        // The iterator refers to html and link without copying them; both have to outlive the
        // loop.
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1];
            // Web addresses open in the desktop's browser; everything else must be ours.
            if (target.rfind("https://", 0) == 0) continue;
            // Cuts off the place within the page: "view.html#zoom" becomes "view.html" and "#top"
            // becomes empty. Without a "#", find gives npos and the whole target stays.
            const std::string file = target.substr(0, target.find('#'));
            if (file.empty()) continue; // a place in the same page
            // Targets count from the folder of the page: "../zorp32.png" in help leads to
            // zorp32.png in the root. An absolute target replaces the folder altogether and so
            // ends up outside the root.
            const fs::path resolved = (entry.path().parent_path() / file).lexically_normal();
            const fs::path inside = resolved.lexically_relative(root);
            // A path that climbs out starts with ".." once it is written relative to the root. The
            // test for empty comes first, because an empty path has no first part to look at.
            EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << target << " leaves /Res";
            EXPECT_TRUE(fs::is_regular_file(resolved)) << target << " is missing";
        }
    }
    // Without this an almost empty folder would pass, as the loop would have little or nothing to
    // check.
    EXPECT_GE(pages, 7);
}

TEST_F(Resources, StringsOfTheEditorAreThereAndCaptionsFitTheirPlaces)
{
    // The longest text each place shows whole: soft keys and popup buttons about 10
    // characters, menu captions about 24; 0 for titles and messages, which wrap.
    struct Place
    {
        int longest;
        std::vector<const char*> keys;
    };
    // Grouped by where the text appears. A string that moves to a tighter place, say from a menu
    // to a soft key, has to move to that group too.
    const Place places[] = {
        {10,
         {"IDS_STD_LOAD", "IDS_STD_INFO", "IDS_STD_CROP", "IDS_CANCEL", "IDS_STD_RESUME",
          "IDS_STD_DISCARD", "IDS_STD_SCALE"}},
        {24, {"IDS_STD_FILE",
              "IDS_STD_SAVE",
              "IDS_HELP",
              "IDS_STD_NONREVERSIBLE",
              "IDS_STD_CROPVISIBLE",
              "IDS_STD_MARKCROP",
              "IDS_STD_BLURGAUSS",
              "IDS_STD_USM",
              "IDS_STD_EDGEDET",
              "IDS_STD_SCALEVISIBLE",
              "IDS_STD_MENUSCALE",
              "IDS_STD_UNDO",
              "IDS_STD_REVERSIBLE",
              "IDS_STD_FLIPH",
              "IDS_STD_FLIPV",
              "IDS_STD_ROTATE90",
              "IDS_STD_ROTATE270",
              "IDS_STD_TOGREY",
              "IDS_STD_TONEGATIVE",
              "IDS_VIEW",
              "IDS_STD_ZOOM100",
              "IDS_STD_OVERLAY",
              "IDS_STD_CONTROLS",
              "IDS_STD_ABOUT",
              "IDS_STD_HINTS"}},
        {0, {"IDS_STD_RESUMEDISCARD",     "IDS_STD_RESUME_TEXT",      "IDS_STD_LOADRESUME",
             "IDS_STD_LOADRESUME_TEXT",   "IDS_STD_DISCARD_TEXT",     "IDS_STD_REALLYCROPMARKED",
             "IDS_STD_REALLYCROPVISIBLE", "IDS_STD_REALLYSCALETO",    "IDS_STD_PLEASELOADIMG",
             "IDS_STD_NOTHINGTOCROP",     "IDS_STD_HICOL_INFO",       "IDS_STD_HIRES_INFO",
             "IDS_STD_IMGSAVEDTO",        "IDS_STD_NOMEMFORLOAD",     "IDS_STD_NOTFOUNDEND",
             "IDS_STD_NOUNDONEED",        "IDS_STD_TOOSMALLTOCROP",   "IDS_STD_NOSCALENEEDED100",
             "IDS_STD_SCALEWOULDBEBIG",   "IDS_STD_SCALEWOULDBESMALL"}},
    };
    Osp::App::AppResource resource;
    ASSERT_EQ(resource.Construct(), E_SUCCESS);
    for (const Place& place : places) {
        for (const char* key : place.keys) {
            String text;
            EXPECT_EQ(resource.GetString(key, text), E_SUCCESS) << key;
            EXPECT_FALSE(text.IsEmpty()) << key;
            // Zero switches the length check off, while the text must still exist and not be
            // empty.
            if (place.longest > 0) {
                // The limit itself is allowed: a soft key may have 10 characters, not 11.
                EXPECT_LE(text.GetLength(), place.longest) << key << ": " << text.ToUtf8();
            }
        }
    }
}

TEST_F(Resources, HelpPagesNameTheMenuItemsAsTheEditorShowsThem)
{
    // A help page and the keys of the captions it has to mention. A key may stand under several
    // pages, as IDS_STD_UNDO does.
    struct Page
    {
        const char* file;
        std::vector<const char*> keys;
    };
    const Page pages[] = {
        {"file.html",
         {"IDS_STD_LOAD", "IDS_STD_INFO", "IDS_STD_FILE", "IDS_STD_SAVE", "IDS_STD_DISCARD",
          "IDS_STD_UNDO"}},
        {"nonreversible.html",
         {"IDS_STD_NONREVERSIBLE", "IDS_STD_CROPVISIBLE", "IDS_STD_MARKCROP", "IDS_STD_CROP",
          "IDS_CANCEL", "IDS_STD_BLURGAUSS", "IDS_STD_USM", "IDS_STD_EDGEDET",
          "IDS_STD_SCALEVISIBLE", "IDS_STD_MENUSCALE", "IDS_STD_UNDO"}},
        {"reversible.html",
         {"IDS_STD_REVERSIBLE", "IDS_STD_FLIPH", "IDS_STD_FLIPV", "IDS_STD_ROTATE90",
          "IDS_STD_ROTATE270", "IDS_STD_TOGREY", "IDS_STD_TONEGATIVE"}},
        {"view.html", {"IDS_VIEW", "IDS_STD_ZOOM100", "IDS_STD_OVERLAY", "IDS_STD_CONTROLS"}},
    };
    Osp::App::AppResource resource;
    ASSERT_EQ(resource.Construct(), E_SUCCESS);
    for (const Page& page : pages) {
        // A page that is missing reads as empty text, so each of its captions is reported as
        // lacking.
        const std::string html = readFile(fs::path(VERBELO_RES_DIR) / "help" / page.file);
        for (const char* key : page.keys) {
            String caption;
            ASSERT_EQ(resource.GetString(key, caption), E_SUCCESS) << key;
            // The search is literal: a caption "Undo" must stand in the page as "<b>Undo</b>",
            // with the same case and blanks and nothing else inside the tags. Renaming a menu item
            // therefore means editing the help page too.
            const std::string bold = "<b>" + caption.ToUtf8() + "</b>";
            EXPECT_NE(html.find(bold), std::string::npos) << page.file << " lacks " << bold;
        }
    }
}

TEST_F(Resources, TheEditorsFormKeepsItsButtonsClearOfTheSliderAndTheSoftkeyBar)
{
    using Box = std::array<int, 4>; // x, y, width, height
    struct Placed
    {
        const char* name;
        Box portrait, landscape;
    };
    // In portrait the five buttons of the upper row are 40 wide and 48 apart, from x = 4 to 196 +
    // 40 = 236 of 240. They end at y = 264 + 44 = 308, just above the slider at 310 and the outer
    // buttons at 312.
    const Placed controls[] = {
        {"IDC_BUTTON1", {4, 312, 55, 44}, {4, 155, 55, 44}},
        {"IDC_BUTTON2", {4, 264, 40, 44}, {4, 108, 40, 44}},
        {"IDC_BUTTON3", {52, 264, 40, 44}, {52, 108, 40, 44}},
        {"IDC_BUTTON4", {100, 264, 40, 44}, {100, 108, 40, 44}},
        {"IDC_BUTTON6", {148, 264, 40, 44}, {148, 108, 40, 44}},
        {"IDC_BUTTON7", {196, 264, 40, 44}, {196, 108, 40, 44}},
        {"IDC_BUTTON5", {212, 312, 26, 44}, {372, 155, 26, 44}},
        {"IDC_LABEL1", {10, 150, 220, 60}, {50, 70, 300, 60}},
    };
    // The program puts the slider there and gives these buttons their pictures.
    const Placed slider = {"slider", {63, 310, 145, 53}, {63, 155, 305, 45}};
    // A button can appear several times, once for each picture it may be given while the program
    // runs; all of them must have the button's size.
    const std::pair<const char*, const char*> pictures[] = {
        {"IDC_BUTTON1", "/Res/WQbrightne.png"}, {"IDC_BUTTON1", "/Res/WQbrighsel.png"},
        {"IDC_BUTTON1", "/Res/WQgamma.png"},    {"IDC_BUTTON1", "/Res/WQgammasel.png"},
        {"IDC_BUTTON1", "/Res/WQcontrast.png"}, {"IDC_BUTTON1", "/Res/WQcontrsel.png"},
        {"IDC_BUTTON1", "/Res/WQsaturati.png"}, {"IDC_BUTTON1", "/Res/WQsatursel.png"},
        {"IDC_BUTTON6", "/Res/WQauto.png"},     {"IDC_BUTTON6", "/Res/WQautosel.png"},
        {"IDC_BUTTON7", "/Res/WQwb.png"},       {"IDC_BUTTON7", "/Res/WQwbsel.png"},
    };
    // Leaves the buttons and the label the height down to 400 - 40 = 360 in portrait and 240 - 40
    // = 200 in landscape.
    constexpr int softkeyBar = 40;

    // This program links no screen layer, so the resource is read here as data; the layer's
    // own reading of the format is tested with the layer.
    std::string real;
    ASSERT_EQ(VirtualFolders::ToReal("/Res/forms/IDF_LUSTDFORM.json", real), E_SUCCESS);
    QFile file(QString::fromStdString(real));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << real;
    // Text that is not valid JSON becomes an empty object here, without an error of its own; the
    // comparison of the style then fails with 0.
    const QJsonObject form = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(form.value("style").toInt(), 0x10 | 0x20 | 0x40); // soft keys and option key only
    EXPECT_EQ(form.value("clientArea").toString(), "screen");
    EXPECT_EQ(form.value("orientation").toString(), "automatic");
    EXPECT_EQ(form.value("optionkeyActionId").toInt(), 103);

    // Indexed by name, so the order of the controls in the resource does not matter.
    std::map<std::string, QJsonObject> byName;
    for (const QJsonValue& c : form.value("controls").toArray())
        byName[c.toObject().value("name").toString().toStdString()] = c.toObject();
    // Eight names are expected. A control that is in the resource but not in the table fails here,
    // since the loop below looks just at the table.
    EXPECT_EQ(byName.size(), std::size(controls));
    // A missing place reads as {0, 0, 0, 0}, because Qt gives 0 for absent array elements, and so
    // it differs from the boxes of the table.
    const auto boxOf = [](const QJsonValue& v) {
        const QJsonArray a = v.toArray();
        return Box{a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()};
    };
    const auto sizeOf = [](const char* path) {
        std::unique_ptr<Osp::Graphics::Bitmap> bmp(
            LuFunctions::getBmpFrom(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        // No box has negative sides, so a picture that cannot be read fails the comparison of
        // sizes instead of ending the test.
        return bmp ? std::array<int, 2>{bmp->GetWidth(), bmp->GetHeight()}
                   : std::array<int, 2>{-1, -1};
    };
    for (const Placed& c : controls) {
        SCOPED_TRACE(c.name);
        // Has to come before byName[c.name], which would insert an empty object for an unknown
        // name.
        ASSERT_EQ(byName.count(c.name), 1u);
        const QJsonObject& o = byName[c.name];
        EXPECT_EQ(boxOf(o.value("portrait")), c.portrait);
        EXPECT_EQ(boxOf(o.value("landscape")), c.landscape);
        for (const char* member : {"image", "pressedImage"}) {
            // Both pictures are optional; a control without one, like the label, is checked for
            // its places alone.
            if (!o.contains(member)) continue;
            const std::string path = o.value(member).toString().toStdString();
            EXPECT_EQ(sizeOf(path.c_str()), (std::array<int, 2>{c.portrait[2], c.portrait[3]}))
                << path;
        }
    }
    for (const auto& [name, path] : pictures) {
        // The portrait size is enough, because each button in the table is as large in landscape
        // as in portrait.
        const Box b = boxOf(byName[name].value("portrait"));
        EXPECT_EQ(sizeOf(path), (std::array<int, 2>{b[2], b[3]})) << name << " " << path;
    }

    // The controls lie above the soft keys (the slider, the program's own, may reach into
    // them); the label shows only while there is no picture, alone, and the buttons and the
    // slider share the screen without touching.
    for (int o = 0; o < 2; ++o) {
        const int width = o == 0 ? 240 : 400, height = o == 0 ? 400 : 240;
        std::vector<std::pair<std::string, Osp::Graphics::Rectangle>> placed;
        for (const Placed& c : controls) {
            const Box& b = o == 0 ? c.portrait : c.landscape;
            placed.emplace_back(c.name, Osp::Graphics::Rectangle(b[0], b[1], b[2], b[3]));
        }
        const Box& s = o == 0 ? slider.portrait : slider.landscape;
        placed.emplace_back(slider.name, Osp::Graphics::Rectangle(s[0], s[1], s[2], s[3]));
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Osp::Graphics::Rectangle& r = placed[i].second;
            // The slider may go down to the edge of the screen: in portrait it ends at 310 + 53 =
            // 363, past the 360 where the soft keys begin. In landscape it ends at 155 + 45 = 200,
            // exactly on the limit of the others.
            const int bottom = placed[i].first == slider.name ? height : height - softkeyBar;
            // x + width is the first column outside the box, so a box may end exactly at the
            // limit: in landscape IDC_BUTTON5 ends at 372 + 26 = 398 of 400.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= bottom)
                << placed[i].first << " leaves its part of the screen, orientation " << o;
            // Skipped after the check of its place, so the label must still fit the screen
            // although it may lie over the others.
            if (placed[i].first == "IDC_LABEL1") continue;
            // Starting at i + 1 compares each pair once: seven buttons and the slider make 8 * 7 /
            // 2 = 28 pairs.
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                // Needed besides the check on i, because the label stands after the buttons in the
                // list and would come up here as their partner.
                if (placed[j].first == "IDC_LABEL1") continue;
                EXPECT_FALSE(r.IsIntersected(placed[j].second))
                    << placed[i].first << " and " << placed[j].first << ", orientation " << o;
            }
        }
    }
}
