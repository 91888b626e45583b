// The thumbnail loader on its own thread: what it posts for folders, pictures, damaged and
// vanished entries, where it starts and how it stops.
#include "forms/LuBmpLoader.h"
#include "imaging/Files.h"
#include "platform/base/Integer.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "support/TempDir.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Osp;
using Base::String;
using Graphics::Bitmap;
using Graphics::Dimension;

namespace {

// Every loader here is asked for icons of this size, and the posted bitmaps are checked against
// the same 76 by 76.
const Dimension ICON(76, 76);

// A form that keeps what the loader posts to it.
struct Receiver : Ui::Controls::Form
{
    struct Icon
    {
        std::unique_ptr<Bitmap> bmp;
        std::string path;
        int index;
    };
    // The handler owns the list it is given. A ready icon arrives as three elements: bitmap at 0,
    // path at 1, index at 2. Path and index are copied out, so the list can be deleted at the end
    // whatever the event was.
    void OnUserEventReceivedN(Base::Runtime::RequestId id, Base::Collection::IList* list) override
    {
        if (id == LuBmpLoader::LOADING_FAILED_EVENT) ++failures;
        if (id == LuBmpLoader::ICON_READY_EVENT && list && list->GetCount() == 3) {
            icons.push_back({std::unique_ptr<Bitmap>(static_cast<Bitmap*>(list->GetAt(0))),
                             static_cast<const String*>(list->GetAt(1))->ToUtf8(),
                             static_cast<const Base::Integer*>(list->GetAt(2))->ToInt()});
            // The false takes the bitmap out without deleting it, because icons owns it from here
            // on. Left in the list, it would be deleted below and again when its Icon goes.
            list->RemoveAt(0, false);
        }
        Base::Runtime::DeleteListAndElements(list);
    }
    std::vector<Icon> icons;
    int failures = 0;
};

// Bitmaps of different size count as different before any pixel is read. Otherwise the rows are
// compared one at a time, stopping at the first that differs. Lock is not const, hence the casts.
bool samePixels(const Bitmap& a, const Bitmap& b)
{
    Graphics::BufferInfo ia, ib;
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        const_cast<Bitmap&>(a).Lock(ia) != Base::E_SUCCESS)
        return false;
    const_cast<Bitmap&>(b).Lock(ib);
    bool same = true;
    // Rows are found by each buffer's own pitch, which may exceed the visible width. Only the
    // visible part is compared, at four bytes a pixel: 76 * 4 = 304 bytes for an icon. This holds
    // for 32-bit formats only.
    for (int y = 0; y < a.GetHeight() && same; ++y)
        same = std::memcmp(static_cast<const char*>(ia.pPixels) + y * ia.pitch,
                           static_cast<const char*>(ib.pPixels) + y * ib.pitch,
                           std::size_t(a.GetWidth()) * 4) == 0;
    const_cast<Bitmap&>(a).Unlock();
    const_cast<Bitmap&>(b).Unlock();
    return same;
}

class LoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        driver.StartScreen();
        receiver = new Receiver();
        ASSERT_EQ(receiver->Construct(Ui::Controls::FORM_STYLE_NORMAL), Base::E_SUCCESS);
        ASSERT_EQ(driver.GetFrame()->AddControl(*receiver), Base::E_SUCCESS);
        paths.Construct(10);
    }
    // The list holds plain pointers made by add(), so they are deleted here. The loaders are
    // locals of the test bodies and are gone by then, so no thread still reads the paths.
    void TearDown() override { LuFunctions::deleteAndRemoveAllFrom(paths); }

    void add(const std::string& path) { paths.Add(new String(path.c_str())); }
    // Writes a JPEG of one colour into the driver's picture folder and returns the path under
    // which the program sees the same file.
    std::string picture(const std::string& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        image.save(QString::fromStdString(driver.PicturesDir() + "/" + name), "JPG");
        return "/Media/Images/" + name;
    }
    // Waits until icons and failures together reach the expected number, so a failure also ends
    // the wait and the caller must check which of the two it got. False means that the loader did
    // not start or the wait gave up.
    bool runToEnd(LuBmpLoader& loader, std::size_t expected)
    {
        if (loader.Construct() != Base::E_SUCCESS || loader.Start() != Base::E_SUCCESS)
            return false;
        return driver.WaitUntil(
            [&] { return receiver->icons.size() + receiver->failures >= expected; });
    }

    Driver driver;
    Receiver* receiver = nullptr;
    LuFunctions::NameList paths;
};

} // namespace

TEST_F(LoaderTest, PostsEachEntryInOrderWithTheIconItCalls)
{
    QDir().mkpath(QString::fromStdString(driver.PicturesDir() + "/folder"));
    TempDir scratch;
    const std::string damaged = driver.PicturesDir() + "/damaged.jpg";
    // The content starts with JPEG marker bytes but holds no picture, so the file exists and still
    // cannot be decoded.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(scratch.write("x.jpg", "\xFF\xD8\xFF\xE0 junk")),
                            QString::fromStdString(damaged)));
    add("/Media/Images/folder");
    add(picture("wide.jpg", 300, 100));
    add("/Media/Images/damaged.jpg");
    // No file of this name is ever written, which stands for an entry deleted after the list was
    // made.
    add("/Media/Images/vanished.jpg");
    add(picture("tall.jpg", 50, 200));

    LuBmpLoader loader(paths, 0, ICON, *receiver);
    ASSERT_TRUE(runToEnd(loader, 5));
    loader.breakJoin();
    ASSERT_EQ(receiver->icons.size(), 5u);
    EXPECT_EQ(receiver->failures, 0) << "a vanished entry shows as an error, the run goes on";

    // Both icons are loaded as ARGB8888 because samePixels compares four bytes for each pixel.
    std::unique_ptr<Bitmap> folder(LuFunctions::getBmpFrom(LuBmpLoader::FOLDER_ICON_PATH,
                                                           Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    std::unique_ptr<Bitmap> error(LuFunctions::getBmpFrom(LuBmpLoader::ERROR_ICON_PATH,
                                                          Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_TRUE(folder && error);
    for (int i = 0; i < 5; ++i) {
        const Receiver::Icon& icon = receiver->icons[i];
        EXPECT_EQ(icon.index, i);
        const String* path = nullptr;
        paths.GetAt(i, path);
        EXPECT_EQ(icon.path, path->ToUtf8());
        EXPECT_EQ(icon.bmp->GetWidth(), 76);
        EXPECT_EQ(icon.bmp->GetHeight(), 76);
    }
    // The folder entry must show the folder icon, while the damaged and the vanished entry both
    // show the error icon. The unequal check on entry 1 proves that a good picture does not fall
    // back to it.
    EXPECT_TRUE(samePixels(*receiver->icons[0].bmp, *folder));
    EXPECT_FALSE(samePixels(*receiver->icons[1].bmp, *error));
    EXPECT_TRUE(samePixels(*receiver->icons[2].bmp, *error));
    EXPECT_TRUE(samePixels(*receiver->icons[3].bmp, *error));
    // The picture is fitted and centred: a 300 x 100 picture leaves empty bands above and below.
    std::unique_ptr<Bitmap> expected(
        LuFunctions::loadAndScale("/Media/Images/wide.jpg", ICON, true, false));
    // Fitted to a width of 76, the picture is about 25 rows high (100 * 76 / 300), which leaves
    // about 51 rows for the two bands.
    EXPECT_TRUE(samePixels(*receiver->icons[1].bmp, *expected));
}

TEST_F(LoaderTest, StartsAtItsIndexAndEndsAtOncePastTheEnd)
{
    for (int i = 0; i < 3; ++i) add(picture("p" + std::to_string(i) + ".jpg", 40, 30));
    {
        // Index 3 is one past the last of three entries: starting still succeeds, but there is
        // nothing to post.
        LuBmpLoader loader(paths, 3, ICON, *receiver);
        ASSERT_EQ(loader.Construct(), Base::E_SUCCESS);
        ASSERT_EQ(loader.Start(), Base::E_SUCCESS);
        loader.breakJoin();
    }
    // Lets events still under way arrive first, so that an empty result means nothing was posted
    // and not that it was read too early.
    driver.Settle();
    EXPECT_TRUE(receiver->icons.empty());
    EXPECT_EQ(receiver->failures, 0);

    LuBmpLoader loader(paths, 1, ICON, *receiver);
    ASSERT_TRUE(runToEnd(loader, 2));
    ASSERT_EQ(receiver->icons.size(), 2u);
    // The posted index is the position in the whole list, not a count from the start: beginning at
    // 1 gives 1 and 2.
    EXPECT_EQ(receiver->icons[0].index, 1);
    EXPECT_EQ(receiver->icons[1].index, 2);
}

TEST_F(LoaderTest, StoppingFinishesOnlyTheEntryInProgress)
{
    // So many large pictures keep the thread busy well beyond the moment the loader is deleted
    // below.
    for (int i = 0; i < 200; ++i) add(picture("p" + std::to_string(i) + ".jpg", 640, 480));
    {
        LuBmpLoader loader(paths, 0, ICON, *receiver);
        ASSERT_EQ(loader.Construct(), Base::E_SUCCESS);
        ASSERT_EQ(loader.Start(), Base::E_SUCCESS);
    } // deleting stops and joins
    driver.Settle();
    // How many icons arrive depends on timing, and none at all would pass too. What must hold is
    // that the run was cut short and that the icons form an unbroken sequence from 0.
    EXPECT_LT(receiver->icons.size(), 200u);
    for (std::size_t i = 0; i < receiver->icons.size(); ++i)
        EXPECT_EQ(receiver->icons[i].index, int(i));
}

TEST(Loader, RefusesToStartWithoutItsIcons)
{
    TempDir res;
    QDir().mkpath(QString::fromStdString(res.file("strings")));
    res.write("strings/en.txt", "IDS_OK=OK\n");
    // An icon of the wrong size is as bad as none.
    QImage(40, 40, QImage::Format_ARGB32).save(QString::fromStdString(res.file("WQfolder.png")));
    Driver::Options options;
    options.resDir = res.path();
    Driver driver(options);
    driver.StartScreen();
    auto* receiver = new Receiver();
    receiver->Construct(Ui::Controls::FORM_STYLE_NORMAL);
    driver.GetFrame()->AddControl(*receiver);
    LuFunctions::NameList paths;
    LuBmpLoader loader(paths, 0, ICON, *receiver);
    // The refusal has to come from Construct, before a thread is started. The list is empty, so no
    // entry can be the cause.
    EXPECT_NE(loader.Construct(), Base::E_SUCCESS);
}
