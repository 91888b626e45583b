// The file browser as a person uses it: walking folders of real photos and back up, the
// limits of a listing with their hint, picking pictures, and folders full of damaged files.
#include "BrowserSteps.h"

#include "app/LuFormNames.h"
#include "app/LuFormSwitcher.h"
#include "forms/LuBmpLoader.h"
#include "imaging/Files.h"
#include "platform/base/ArrayList.h"
#include "platform/base/Integer.h"
#include "support/TestData.h"

#include <QFile>

#include <cmath>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace Osp;
using Base::String;
namespace fs = std::filesystem;

namespace {

// Opens the folder at grid position `index` and checks the title, which shows the folder's path. A
// failed ASSERT leaves only this helper, not the test that called it.
void openFolder(Driver& driver, int index, const std::string& expectedTitle)
{
    tapItem(driver, index);
    ASSERT_EQ(fileForm()->GetTitleText().ToUtf8(), expectedTitle);
}

// How far the icon of item `index` on the screen is from `icon` drawn over black: the mean
// difference of the channels, 0 for the same picture.
double distanceOnScreen(const Driver& driver, int index, const Graphics::Bitmap& icon)
{
    // In this format a pixel is one 32-bit value with red, green and blue at shifts 16, 8 and 0,
    // the same shifts the loop uses for the icon's pixels.
    const QImage screen = driver.ScreenImage().convertToFormat(QImage::Format_ARGB32);
    const Graphics::Point c = itemCentre(index);
    const Graphics::Rectangle item = fileForm()->getIconList()->GetItemBounds(index);
    // itemCentre added half the item's size to its corner; taking the same halves away gives the
    // top left corner on the screen.
    const int x0 = c.x - item.width / 2, y0 = c.y - item.height / 2;
    Graphics::BufferInfo info;
    // Lock and Unlock need a non-const bitmap; the pixels are only read between them.
    const_cast<Graphics::Bitmap&>(icon).Lock(info);
    double sum = 0;
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 76; ++x) {
            // The pitch is the length of a row in bytes, hence the division by 4 to step in 32-bit
            // pixels.
            const std::uint32_t p =
                static_cast<const std::uint32_t*>(info.pPixels)[y * info.pitch / 4 + x];
            const QRgb s = screen.pixel(x0 + x, y0 + y);
            const int a = int(p >> 24);
            // Scaling a channel by alpha gives its look over black: 200 at alpha 128 becomes 100,
            // and a fully transparent pixel counts as 0 whatever its colour.
            for (int shift : {16, 8, 0})
                sum += std::abs(int((p >> shift) & 0xFF) * a / 255 - int((s >> shift) & 0xFF));
        }
    const_cast<Graphics::Bitmap&>(icon).Unlock();
    return sum / (76 * 76 * 3);
}

// The caller owns the picture. ARGB8888 is required by distanceOnScreen, which reads four bytes a
// pixel.
std::unique_ptr<Graphics::Bitmap> resIcon(const char* path)
{
    return std::unique_ptr<Graphics::Bitmap>(
        LuFunctions::getBmpFrom(path, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
}

// The parent folders are made first because copy_file does not create them; a file already there
// is replaced.
void copyInto(const std::string& from, const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

using Browser = ProgramTest;

} // namespace

TEST_F(Browser, WalksDownIntoRealPhotosAndBackUpWithTheLeftSoftKey)
{
    REQUIRE_TESTDATA();
    Driver driver;
    const std::string photos = driver.PicturesDir() + "/Photos";
    const std::vector<std::string> files = TestData::FilesIn("photos");
    // Indexes 0 to 2 are used below; the third photo is copied twice under names that differ in
    // number and case.
    ASSERT_GE(files.size(), 3u);
    copyInto(files[0], photos + "/Older/first.jpg");
    copyInto(files[1], photos + "/a-rather-long-picture-name.jpg");
    copyInto(files[2], photos + "/img10.jpg");
    copyInto(files[2], photos + "/IMG2.jpg");
    copyInto(TestData::FilesIn("corrupt/jpg").front(), photos + "/damaged.jpg");
    // A folder's name has no extension to drop, so its dots must survive in the caption.
    fs::create_directories(photos + "/folder.with.dots");

    runFromBrowser(driver, [&] {
        openFolder(driver, 0, "/Media/Images");
        EXPECT_EQ(captions(), std::vector<std::string>{"Photos"});
        openFolder(driver, 0, "/Media/Images/Photos");
        // Folders first, then pictures, each in the order people read names.
        EXPECT_EQ(captions(), (std::vector<std::string>{"folder.wi...", "Older", "a-rather-...",
                                                        "damaged", "IMG2", "img10"}));
        // The screen comparisons below need the final icons, and the Settle after it lets them be
        // drawn.
        ASSERT_TRUE(waitForIcons(driver));
        driver.Settle();
        EXPECT_EQ(captions()[2], "a-rather-...") << "captions stay when the icon arrives";

        const auto folder = resIcon("/Res/WQfolder.png");
        const auto error = resIcon("/Res/WQerror.png");
        const auto pending = resIcon("/Res/WQpending.png");
        // Below 3 counts as the same icon, with room for small drawing differences. Item 1 is the
        // folder Older and item 3 the damaged file.
        EXPECT_LT(distanceOnScreen(driver, 1, *folder), 3.0);
        EXPECT_LT(distanceOnScreen(driver, 3, *error), 3.0);
        // The real photos must be far from both the pending and the error icon, which shows that
        // their own thumbnails have replaced the placeholder.
        for (int photo : {2, 4, 5}) {
            EXPECT_GT(distanceOnScreen(driver, photo, *pending), 20.0) << "item " << photo;
            EXPECT_GT(distanceOnScreen(driver, photo, *error), 20.0) << "item " << photo;
        }

        // Index 1 is Older, since folder.with.dots sorts before it.
        openFolder(driver, 1, "/Media/Images/Photos/Older");
        ASSERT_TRUE(waitForIcons(driver));
        driver.Softkey(0);
        driver.Settle();
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images/Photos");
        // By path alone, two steps up from Photos would end at /Media. The expected end is the
        // root, where the left soft key is disabled because nothing lies above.
        driver.Softkey(0);
        driver.Softkey(0);
        driver.Settle();
        EXPECT_EQ(fileForm()->GetTitleText(), "/") << "up from a picture folder is the root";
        EXPECT_FALSE(fileForm()->IsSoftkeyEnabled(Ui::Controls::SOFTKEY_0));
    });
}

TEST_F(Browser, ALongListingIsCutAtItsLimitWithTheHintAndADarkRedBackground)
{
    Driver driver;
    const std::string big = driver.PicturesDir() + "/big";
    // 1100 pictures exceed the larger limit of 1089 by 11.
    for (int i = 0; i < 1100; ++i) writePicture(big + "/p" + std::to_string(i) + ".jpg", 12, 9);
    const std::string few = driver.PicturesDir() + "/few";
    // Three folders and 50 pictures make 53 entries: over the limit of 45 that applies while the
    // editor holds a picture, but far under 1089.
    for (int i = 0; i < 3; ++i) fs::create_directories(few + "/sub" + std::to_string(i));
    for (int i = 0; i < 50; ++i) writePicture(few + "/p" + std::to_string(i) + ".jpg", 12, 9);

    struct Case
    {
        const char* folder;
        bool editorHoldsPicture;
        // Expected number of grid items and of paths; the two lists must stay the same length,
        // because an index stands for the same entry in both.
        int items;
        const char* hintKey; // null: not cut
    };
    // The uncut case comes last, after three cut ones, so it also proves that the dark red
    // background goes back to black and that no hint is left over.
    const Case cases[] = {
        {"big", false, 1089, "IDS_FILE_SHORTNHINT_TEXT"},
        {"big", true, 45, "IDS_FILE_LOADEDHINT_TEXT"},
        {"few", true, 45, "IDS_FILE_LOADEDHINT_TEXT"},
        {"few", false, 53, nullptr},
    };
    runFromBrowser(driver, [&] {
        openFolder(driver, 0, "/Media/Images");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.folder) + (c.editorHoldsPicture ? ", picture held" : ""));
            // Answering the hint in the previous round switched it off, so it is switched on again
            // for each case.
            LuFileForm::mStaticShowBrowseHint = true;
            // Has to be set before the folder is listed, because the limit depends on it.
            verbelo().setImgLoadState(c.editorHoldsPicture);
            ASSERT_TRUE(fileForm()->moveToFolder(String("/Media/Images/") + String(c.folder)));
            driver.Settle();
            EXPECT_EQ(fileForm()->getIconList()->GetItemCount(), c.items);
            EXPECT_EQ(fileForm()->getPaths().GetCount(), c.items);
            const Graphics::Color background =
                c.hintKey ? Graphics::Color(40, 0, 0, 255) : Graphics::Color::COLOR_BLACK;
            EXPECT_EQ(fileForm()->GetBackgroundColor(), background);
            EXPECT_EQ(popupShown(), c.hintKey != nullptr);
            if (c.hintKey) {
                EXPECT_EQ(fileForm()->getPopup()->GetTitleText(),
                          LuFunctions::getResStr("IDS_PREVIEWHINT_TITLE"));
                // Ticks "do not show again", which must clear the setting checked next.
                answerHint(driver, true);
                EXPECT_FALSE(LuFileForm::mStaticShowBrowseHint);
            }
            // The folders stand at 0 to 2 and the first picture at 3, also in the cut listing, so
            // folders use up places: 45 items leave 42 for pictures.
            if (std::string(c.folder) == "few") {
                EXPECT_EQ(captions()[2], "sub2");
                EXPECT_EQ(captions()[3], "p0");
            }
        }
        EXPECT_TRUE(waitForIcons(driver));
    });
}

TEST_F(Browser, OnlyJpegPicturesWithinTheLimitsGoToTheEditor)
{
    Driver driver;
    // One picture of each kind: a PNG, a JPEG that fits, and a JPEG of 4 by 4, under the smallest
    // side of 8.
    writePicture(driver.PicturesDir() + "/drawing.png", 64, 48, "PNG");
    writePicture(driver.PicturesDir() + "/photo.jpg", 64, 48);
    writePicture(driver.PicturesDir() + "/tiny.jpg", 4, 4);
    // The list is static and outlives a test, so entries from an earlier run in the same process
    // are dropped.
    RecordingVerbelo::requests.clear();
    runFromBrowser(
        driver,
        [&] {
            openFolder(driver, 0, "/Media/Images");
            ASSERT_EQ(captions(), (std::vector<std::string>{"drawing", "photo", "tiny"}));
            ASSERT_TRUE(waitForIcons(driver));
            // Items 0 and 2 are the PNG and the tiny JPEG. Each note has to close before the next
            // tap, or it would still be open over the grid.
            for (int refused : {0, 2}) {
                tapItem(driver, refused);
                ASSERT_TRUE(popupShown());
                EXPECT_EQ(fileForm()->getPopup()->GetTitleText(),
                          LuFunctions::getResStr("IDS_INFO"));
                ASSERT_TRUE(driver.WaitUntil([] { return !popupShown(); }, 6000))
                    << "the note closes itself";
            }
            EXPECT_TRUE(RecordingVerbelo::requests.empty());

            tapItem(driver, 1);
            // The two refused taps sent nothing, so the accepted photo's request is the first, and
            // its third string is the picture's path.
            ASSERT_EQ(RecordingVerbelo::requests.size(), 1u);
            EXPECT_EQ(
                RecordingVerbelo::requests[0],
                (std::vector<std::string>{"fileForm", "IDF_LUSTDFORM", "/Media/Images/photo.jpg"}));
            driver.Settle();
            EXPECT_FALSE(browserShown(driver)) << "the editor took it";
            driver.Softkey(0); // the editor's Load
            ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
            driver.Softkey(1); // to the editor without a new picture
            driver.Settle();
            // Three by now: the picked photo, the editor's Load that brought the browser back, and
            // the return to the editor. The last one has no path, as no new picture was chosen.
            ASSERT_EQ(RecordingVerbelo::requests.size(), 3u);
            EXPECT_EQ(RecordingVerbelo::requests[2],
                      (std::vector<std::string>{"fileForm", "IDF_LUSTDFORM"}));
        },
        RecordingVerbelo::Create);
}

TEST_F(Browser, DamagedAndOddlyNamedFilesEachGetAnIconWithoutHarm)
{
    REQUIRE_TESTDATA();
    Driver driver;
    const std::string odd = driver.PicturesDir() + "/odd";
    std::vector<std::string> damaged = TestData::FilesIn("corrupt/jpg");
    const std::vector<std::string> png = TestData::FilesIn("corrupt/png");
    damaged.insert(damaged.end(), png.begin(), png.end());
    // Numbering the copies keeps equal file names from the two sources apart, while the extension
    // stays as it was.
    for (std::size_t i = 0; i < damaged.size(); ++i)
        copyInto(damaged[i],
                 odd + "/" + std::to_string(i) + fs::path(damaged[i]).extension().string());
    for (const char* name :
         {"with space.jpg", "\xC3\xA9t\xC3\xA9 \xE2\x98\x80.jpg", "-leading.jpg"})
        writePicture(odd + "/" + name, 30, 20);
    // Ends like a picture but must be listed as a folder, so it comes first and its caption is cut
    // from the full name.
    fs::create_directories(odd + "/folder named.jpg");
    // A pipe named like a picture: opening it to read must not wait for a writer.
    ASSERT_EQ(::mkfifo((odd + "/pipe.jpg").c_str(), 0600), 0);
    // A folder that cannot be read (as a user; root reads it anyway).
    writePicture(odd + "/locked/inside.jpg", 30, 20);
    // Done after the picture inside was written, since nothing can be created there any more.
    fs::permissions(odd + "/locked", fs::perms::none);

    runFromBrowser(driver, [&] {
        openFolder(driver, 0, "/Media/Images");
        openFolder(driver, 0, "/Media/Images/odd");
        ASSERT_TRUE(waitForIcons(driver));
        EXPECT_EQ(fileForm()->getIconList()->GetItemCount(), int(damaged.size()) + 6);
        EXPECT_EQ(captions()[0], "folder na...");
        EXPECT_EQ(captions()[1], "locked");
        // Searched by name, because the position depends on how many damaged files there are.
        // "with space" has 10 characters and is still shown whole.
        const std::vector<std::string> c = captions();
        for (const char* name : {"with space", "\xC3\xA9t\xC3\xA9 \xE2\x98\x80", "-leading"})
            EXPECT_NE(std::find(c.begin(), c.end(), name), c.end()) << name;
        EXPECT_FALSE(popupShown()) << "no file stops the loader";
        // Even a folder that cannot be read opens and shows its path as the title; its listing is
        // simply empty.
        openFolder(driver, 1, "/Media/Images/odd/locked");
        if (::geteuid() != 0) {
            EXPECT_EQ(captions(), std::vector<std::string>{});
        }
        driver.Softkey(0);
        driver.Settle();
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images/odd");
    });
    // Gives the rights back so that the folder can be cleared away. A failed ASSERT inside the
    // script leaves only the script, so this line is still reached.
    fs::permissions(odd + "/locked", fs::perms::owner_all);
}

TEST_F(Browser, AFolderDeletedWhileItsIconsLoadLeavesErrorIcons)
{
    Driver driver;
    const std::string doomed = driver.PicturesDir() + "/doomed";
    // Many fairly large pictures keep the icon loader busy for a while after the listing appears.
    for (int i = 0; i < 300; ++i)
        writePicture(doomed + "/p" + std::to_string(i) + ".jpg", 400, 300);
    runFromBrowser(driver, [&] {
        openFolder(driver, 0, "/Media/Images");
        openFolder(driver, 0, "/Media/Images/doomed");
        fs::remove_all(doomed);
        // Succeeds only if the icon count reaches the last entry, so a vanished file must still
        // get an icon instead of stopping the loader.
        ASSERT_TRUE(waitForIcons(driver));
        EXPECT_FALSE(popupShown());
        // Going up lists /Media/Images anew, and the deleted folder was its only entry.
        driver.Softkey(0);
        driver.Settle();
        EXPECT_EQ(captions(), std::vector<std::string>{}) << "the listing now finds nothing";
    });
}

TEST_F(Browser, IconsFromAnEarlierListingOrOutOfTurnNeverLand)
{
    Driver driver;
    for (const char* folder : {"a", "b"})
        for (int i = 0; i < 2; ++i)
            writePicture(driver.PicturesDir() + "/" + folder + "/p" + std::to_string(i) + ".jpg",
                         30, 20);
    // Sends the form an icon event made by hand, in the order bitmap, path, index. The bitmap is
    // always the error icon, so that one wrongly accepted can be recognised on the screen.
    const auto post = [](const char* path, int index) {
        auto* list = new Base::Collection::ArrayList();
        list->Construct(3);
        // release() gives up the bitmap here, as the list carries it from now on.
        list->Add(resIcon("/Res/WQerror.png").release());
        list->Add(new String(path));
        list->Add(new Base::Integer(index));
        fileForm()->SendUserEvent(LuBmpLoader::ICON_READY_EVENT, list);
    };
    const auto errorsShown = [&driver] {
        const auto error = resIcon("/Res/WQerror.png");
        int shown = 0;
        // Adds 1 for each of the folder's two items that shows the error icon.
        for (int i = 0; i < 2; ++i) shown += distanceOnScreen(driver, i, *error) < 3.0;
        return shown;
    };
    runFromBrowser(driver, [&] {
        openFolder(driver, 0, "/Media/Images");
        // The second move follows at once, so icons of folder b may still be on their way when a
        // is listed.
        ASSERT_TRUE(fileForm()->moveToFolder("/Media/Images/b"));
        ASSERT_TRUE(fileForm()->moveToFolder("/Media/Images/a"));
        // Whenever the loader's own icons arrive, these never fit: a folder left behind, and
        // an index whose entry is another picture.
        post("/Media/Images/b/p0.jpg", 0);
        // The path belongs to the current listing, but p1 is entry 1, not 0.
        post("/Media/Images/a/p1.jpg", 0);
        ASSERT_TRUE(waitForIcons(driver));
        driver.Settle();
        EXPECT_EQ(errorsShown(), 0);
        // Once the grid is complete, an icon for an entry that has one is out of turn.
        post("/Media/Images/a/p0.jpg", 0);
        // This time path and index agree; the event must be ignored only because entry 0 already
        // has its icon.
        driver.Settle();
        EXPECT_EQ(errorsShown(), 0);
        // Still the index of the second and last entry: the late event did not move the count.
        EXPECT_EQ(fileForm()->getLastIconIndex(), 1);
    });
}
