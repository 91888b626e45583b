/*
 * Exercises the picture helpers of LuFunctions against real files: probing, decoding, thumbnails,
 * saving, choosing names, listing folders and YCbCr conversion. Byte builders make JPEG, Exif and
 * PNG data in memory, and the fixture writes them below a temporary directory that is mounted
 * under virtual paths such as /Media/Images. A test then calls a helper with the virtual path and
 * checks the bitmap, the real file or the content database behind it. Mounts, the state directory
 * and the registered browser provider are process-wide, so tests must put them back when they end.
 * Cases using paths as mere text, or raw pixels, need no fixture.
 */
#include "imaging/Files.h"
#include "imaging/Bitmaps.h"
#include "platform/app/AppControl.h"
#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>
#include <set>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace LuFunctions;
using Osp::Io::VirtualFolders;

namespace {

// A baseline JPEG of w × h in one colour (4:2:0, quality 90).
std::string encodeJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Pixels are packed without row padding, which is what the pitch of 0 passed to tjCompress2
    // stands for: a row is w × 3 bytes.
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    tjhandle tj = tjInitCompress();
    // With a null buffer and no flag against reallocation, TurboJPEG allocates the output itself,
    // so it has to be released with tjFree and not with free or delete.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    // A failed compression gives an empty string. The bytes are copied here, before tjFree
    // releases the library's buffer.
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// Appends the low byte first, matching the "II" (little-endian) byte order that exifSegment
// declares. JPEG segment lengths are big-endian and must not go through here.
void put16(std::string& s, unsigned v)
{
    s += char(v & 0xFF), s += char(v >> 8);
}
void put32(std::string& s, unsigned v)
{
    put16(s, v & 0xFFFF), put16(s, v >> 16);
}

// An APP1 segment with an orientation tag (none for 0) and, when given, an embedded thumbnail.
std::string exifSegment(int orientation, const std::string& thumbnail)
{
    // The TIFF header is "II", then 42 as a 16-bit number: '*' (0x2A) and a zero byte. The zero is
    // appended on its own because a string literal would end at it. The following 8 is the offset
    // of the first directory, right behind the header.
    std::string tiff = "II*";
    tiff += '\0';
    put32(tiff, 8);
    const unsigned ifd0Entries = orientation ? 1 : 0;
    // Offsets count from the start of the TIFF header, not of the segment. The first directory
    // takes 2 bytes of count, 12 per entry and 4 for the link, so the second one starts at 8 + 2 +
    // 12 + 4 = 26 with an orientation and at 14 without.
    const unsigned ifd1Offset = 8 + 2 + 12 * ifd0Entries + 4;
    put16(tiff, ifd0Entries);
    if (orientation) {
        // One entry: tag 0x0112 (orientation), type 3 (16-bit), count 1, then the value. A 16-bit
        // value fills just the first half of the 4-byte value field, so two zero bytes follow to
        // keep the entry at 12 bytes.
        put16(tiff, 0x0112), put16(tiff, 3), put32(tiff, 1), put16(tiff, orientation);
        put16(tiff, 0);
    }
    // The link to the second directory, which describes the thumbnail. Zero ends the chain, so
    // without a thumbnail no second directory is announced.
    put32(tiff, thumbnail.empty() ? 0 : ifd1Offset);
    if (!thumbnail.empty()) {
        // The thumbnail's bytes come straight after the second directory's count, three entries
        // and link. With an orientation that is 26 + 2 + 36 + 4 = 68. Adding an entry below means
        // changing the 3 here and in the count.
        const unsigned dataOffset = ifd1Offset + 2 + 3 * 12 + 4;
        put16(tiff, 3);
        // Compression 6 marks the thumbnail as JPEG; the next two entries give its offset and its
        // length in bytes. The tags stand in ascending order, as TIFF asks.
        put16(tiff, 0x0103), put16(tiff, 3), put32(tiff, 1), put16(tiff, 6), put16(tiff, 0);
        put16(tiff, 0x0201), put16(tiff, 4), put32(tiff, 1), put32(tiff, dataOffset);
        put16(tiff, 0x0202), put16(tiff, 4), put32(tiff, 1),
            put32(tiff, unsigned(thumbnail.size()));
        put32(tiff, 0);
        tiff += thumbnail;
    }
    // The explicit lengths here and at the marker keep the string from being measured up to a zero
    // byte; "Exif" must be followed by two of them.
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // A segment length counts its own two bytes but not the marker, and is stored high byte first.
    // It has 16 bits, so the payload, thumbnail included, may be at most 65533 bytes.
    const std::size_t length = payload.size() + 2;
    return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

std::string withExif(const std::string& jpeg, int orientation, const std::string& thumbnail = {})
{
    // The first two bytes are the start-of-image marker, which must stay in front. The Exif
    // segment goes directly behind it, ahead of the segments the encoder wrote. The input
    // therefore needs at least two bytes.
    return jpeg.substr(0, 2) + exifSegment(orientation, thumbnail) + jpeg.substr(2);
}

// Grows the file to exactly `total` bytes with comment segments after the APPn segments.
std::string paddedTo(const std::string& jpeg, std::size_t total)
{
    // Steps over the start marker and then over the segments marked FF E0 to FF EF, using their
    // big-endian lengths, so that the padding lands behind the Exif data and does not push it away
    // from the front.
    std::size_t at = 2;
    while (std::uint8_t(jpeg[at]) == 0xFF && (std::uint8_t(jpeg[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]));
    std::string comments;
    // The total must equal the present size or exceed it by at least 4, the cost of an empty
    // segment. A smaller total would wrap around, since the type is unsigned.
    std::size_t missing = total - jpeg.size();
    while (missing > 0) {
        // A segment costs 4 bytes of marker and length; never leave fewer than 4 over.
        std::size_t data = std::min<std::size_t>(missing - 4, 60000);
        // For example, with 60006 bytes missing, 60000 data bytes would leave 2, too few for
        // another segment. Taking 59996 instead leaves 6, which the next round fills with 4 bytes
        // of header and 2 of data.
        if (missing - 4 - data != 0 && missing - 4 - data < 4) data -= 4;
        comments += std::string("\xFF\xFE", 2) + char((data + 2) >> 8) + char((data + 2) & 0xFF);
        comments += std::string(data, 'c');
        missing -= data + 4;
    }
    // The comments are inserted in front of the tables and the frame header, so a reader must pass
    // all of the padding before it finds the picture's size.
    return jpeg.substr(0, at) + comments + jpeg.substr(at);
}

// Gives PNG bytes for the case where the content does not match a .jpg name. The buffer need not
// be opened first, as Qt's image writer opens a closed device for writing.
std::string pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Meant for 32-bit bitmaps: pixels are indexed row by row, y × width + x, as 0xAARRGGBB. The
// bounds-checked at() turns a wrong coordinate into a test failure instead of a stray read.
std::uint32_t pixelAt(Bitmap& bmp, int x, int y)
{
    return TestBitmaps::PixelsOf<std::uint32_t>(bmp).at(std::size_t(y) * bmp.GetWidth() + x);
}

// Copies the texts, so the result stays usable after the list's strings are deleted. A null entry
// shows up as "<null>" and makes a comparison fail readably.
std::vector<std::string> names(const NameList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const String* s = nullptr;
        list.GetAt(i, s);
        out.push_back(s ? s->ToUtf8() : "<null>");
    }
    return out;
}

} // namespace

// Gives a test its own real folders behind /Media/Images, /Res and the state directory. Real paths
// relative to mDir and virtual paths name the same files, so a test can write by one and check by
// the other.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mDir.file("pictures"));
        std::filesystem::create_directories(mDir.file("res"));
        std::filesystem::create_directories(mDir.file("state/Home"));
        // Mounts are shared by the whole process, so leftovers are dropped before the new ones are
        // set. The folders already exist at this point.
        VirtualFolders::UnmountAll();
        VirtualFolders::Mount("/Media/Images", mDir.file("pictures"));
        VirtualFolders::Mount("/Res", mDir.file("res"));
        VirtualFolders::SetStateDir(mDir.file("state"));
    }
    void TearDown() override
    {
        // Runs before mDir is destroyed, so no mount outlives the directory it points to. This
        // also drops mounts that a test added itself, such as the /Storagecard one.
        VirtualFolders::UnmountAll();
        VirtualFolders::SetStateDir("");
    }

    // Writes bytes as /Media/Images/<name> and gives the virtual path.
    String picture(const std::string& name, const std::string& bytes) const
    {
        mDir.write("pictures/" + name, bytes);
        return String(("/Media/Images/" + name).c_str());
    }

    // Rows (path, provider) of the content database.
    std::set<std::pair<std::string, std::string>> registered() const
    {
        // A set makes the comparison independent of row order, but it also folds identical rows
        // into one, so it cannot show that a path was registered twice.
        std::set<std::pair<std::string, std::string>> rows;
        sqlite3* db = nullptr;
        // Opening read-only keeps the check from creating the database. If it does not exist yet,
        // the result is simply an empty set.
        if (sqlite3_open_v2(mDir.file("state/content.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT path, provider FROM content", -1, &s, nullptr) ==
                SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            // The statement must be finalized before sqlite3_close, which refuses to close a
            // connection with open statements. Both calls accept null, and the handle needs
            // closing even when opening failed.
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return rows;
    }

    TempDir mDir;
};

// Pins the limits from both sides: sides of 8 to 4000 pixels, at most 2560 × 1920 pixels in total,
// and at most maxBmpByteCount bytes. For instance 2561 × 1920 has 1920 pixels too many although
// both sides are allowed, and an orientation tag does not change that.
TEST_F(FilesTest, SupportedImgAtChecksFormatSizesAndBytesAtEveryLimit)
{
    const std::string big = encodeJpeg(2560, 1920, 90, 120, 200);
    // Padding can only enlarge a file, so the unpadded picture must be below the limit for the two
    // boundary cases to be built.
    ASSERT_LT(big.size(), std::size_t(maxBmpByteCount));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool supported;
    };
    const Case cases[] = {
        {"8x8.jpg", encodeJpeg(8, 8, 1, 2, 3), true},
        {"7x8.jpg", encodeJpeg(7, 8, 1, 2, 3), false},
        {"8x7.jpg", encodeJpeg(8, 7, 1, 2, 3), false},
        {"4000x10.jpg", encodeJpeg(4000, 10, 1, 2, 3), true},
        {"4001x10.jpg", encodeJpeg(4001, 10, 1, 2, 3), false},
        {"10x4001.jpg", encodeJpeg(10, 4001, 1, 2, 3), false},
        {"2560x1920-max-bytes.jpg", paddedTo(big, std::size_t(maxBmpByteCount)), true},
        {"2560x1920-one-byte-over.jpg", paddedTo(big, std::size_t(maxBmpByteCount) + 1), false},
        {"2561x1920.jpg", encodeJpeg(2561, 1920, 1, 2, 3), false},
        {"1920x2561-turned.jpg", withExif(encodeJpeg(2561, 1920, 1, 2, 3), 8), false},
        {"png-named.jpg", pngOf(47, 33), false},
        {"empty.jpg", "", false},
        {"cut before the size.jpg", big.substr(0, 100), false},
    };
    for (const Case& c : cases) {
        const String path = picture(c.name, c.bytes);
        EXPECT_EQ(supportedImgAt(path), c.supported) << c.name;
    }
    // Confirms through getByteSize that the padded file has exactly the permitted length, so the
    // boundary cases above really stand at the limit.
    EXPECT_EQ(getByteSize(picture("max.jpg", paddedTo(big, std::size_t(maxBmpByteCount)))),
              maxBmpByteCount);
    std::filesystem::create_directories(mDir.file("pictures/folder.jpg"));
    EXPECT_FALSE(supportedImgAt("/Media/Images/folder.jpg"));
    EXPECT_FALSE(supportedImgAt("/Media/Images/missing.jpg"));
    EXPECT_FALSE(supportedImgAt("/Media/Images/../outside.jpg"));
}

// The pixel limit for ARGB8888 is 1920 × 1280 = 2457600. Larger pictures are scaled down in
// proportion: 3000 × 4000 becomes 1356 × 1808 = 2451648 pixels, and one surplus column turns 1921
// × 1280 into 1918 × 1278. RGB565 and files below /Res are expected at full size.
TEST_F(FilesTest, GetBmpFromKeepsHighColourPicturesWithinTheirPixelLimit)
{
    const std::string portrait = encodeJpeg(3000, 4000, 200, 100, 50);
    // Written directly because picture() puts files below /Media/Images, and this case needs the
    // same bytes under /Res.
    mDir.write("res/big.jpg", portrait);
    constexpr auto ARGB = BITMAP_PIXEL_FORMAT_ARGB8888;
    constexpr auto RGB565 = BITMAP_PIXEL_FORMAT_RGB565;
    struct Case
    {
        const char* what;
        String path;
        BitmapPixelFormat format;
        Dimension expected;
    };
    const Case cases[] = {
        {"portrait into a 1809 x 1808 box", picture("p.jpg", portrait), ARGB,
         Dimension(1356, 1808)},
        {"landscape stored turned", picture("t.jpg", withExif(encodeJpeg(4000, 3000, 1, 2, 3), 6)),
         ARGB, Dimension(1356, 1808)},
        {"exactly at the limit", picture("at.jpg", encodeJpeg(1920, 1280, 1, 2, 3)), ARGB,
         Dimension(1920, 1280)},
        {"one column over", picture("over.jpg", encodeJpeg(1921, 1280, 1, 2, 3)), ARGB,
         Dimension(1918, 1278)},
        {"RGB565 at full size", picture("p565.jpg", portrait), RGB565, Dimension(3000, 4000)},
        {"resources at full size", "/Res/big.jpg", ARGB, Dimension(3000, 4000)},
        {"odd small picture", picture("small.jpg", encodeJpeg(47, 33, 1, 2, 3)), RGB565,
         Dimension(47, 33)},
    };
    for (const Case& c : cases) {
        // The caller owns the returned bitmap, so it goes into a unique_ptr at once. The format is
        // checked as well as the size, since it decides whether scaling applies.
        std::unique_ptr<Bitmap> bmp(getBmpFrom(c.path, c.format));
        ASSERT_TRUE(bmp) << c.what << ": " << std::hex << GetLastResult();
        EXPECT_EQ(Dimension(bmp->GetWidth(), bmp->GetHeight()), c.expected) << c.what;
        EXPECT_EQ(bmp->GetPixelColorFormat(), c.format) << c.what;
    }
}

TEST_F(FilesTest, DimensionsFollowTheOrientation)
{
    const std::string jpeg = encodeJpeg(47, 33, 1, 2, 3);
    for (int orientation = 0; orientation <= 8; ++orientation) {
        const String path =
            picture("o" + std::to_string(orientation) + ".jpg", withExif(jpeg, orientation));
        // Orientation 0 means a file whose Exif segment has no orientation tag. Sides are expected
        // to swap for 6 and 8; the values 5 and 7 keep 47 × 33 like the rest.
        const bool turned = orientation == 6 || orientation == 8;
        EXPECT_EQ(dimFromMetaDataOrientationAware(path),
                  turned ? Dimension(33, 47) : Dimension(47, 33))
            << orientation;
    }
    // Failure is reported as (-1, -1), for a file that is not there as well as for one without
    // content.
    EXPECT_EQ(dimFromMetaDataOrientationAware("/Media/Images/missing.jpg"), Dimension(-1, -1));
    EXPECT_EQ(dimFromMetaDataOrientationAware(picture("empty.jpg", "")), Dimension(-1, -1));
}

TEST_F(FilesTest, ThumbnailsFitTheirSquareRoundedToTheNearestPixel)
{
    const std::string thumb = encodeJpeg(40, 28, 0, 0, 255);
    const String withThumb = picture("t.jpg", withExif(encodeJpeg(47, 33, 255, 0, 0), 1, thumb));
    const String plain = picture("p.jpg", encodeJpeg(33, 47, 255, 0, 0));
    const String narrow = picture("n.jpg", encodeJpeg(4000, 8, 255, 0, 0));

    // 20 × 33 / 47 = 14.04 rounds to 14; 76 × 8 / 4000 = 0.15 would round to nothing.
    std::unique_ptr<Bitmap> t(thumbFromMetaData(withThumb, 20));
    // This call reads the embedded thumbnail alone: a picture without one gives null instead of a
    // scaled copy, and so does a size of 0.
    ASSERT_TRUE(t);
    EXPECT_EQ(Dimension(t->GetWidth(), t->GetHeight()), Dimension(20, 14));
    EXPECT_EQ(thumbFromMetaData(plain, 20), nullptr);
    EXPECT_EQ(thumbFromMetaData(withThumb, 0), nullptr);

    struct Case
    {
        String path;
        int size;
        Dimension box;
    };
    // The box is the picture scaled to the given square: 33 × 20 / 47 = 14.04 gives 14 columns for
    // the upright picture. The 4000 × 8 strip would round to no rows at all, so a height of at
    // least 1 is expected.
    const Case cases[] = {
        {withThumb, 20, Dimension(20, 14)},
        {plain, 20, Dimension(14, 20)},
        {plain, 47, Dimension(33, 47)},
        {narrow, 76, Dimension(76, 1)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> b(thumbFromImgFile(c.path, c.size));
        ASSERT_TRUE(b) << c.path.ToUtf8();
        // The thumbnail must lie inside the box and touch it on at least one side. The other side
        // is left open, so a slightly different rounding there still passes.
        EXPECT_LE(b->GetWidth(), c.box.width) << c.path.ToUtf8();
        EXPECT_LE(b->GetHeight(), c.box.height) << c.path.ToUtf8();
        EXPECT_TRUE(b->GetWidth() == c.box.width || b->GetHeight() == c.box.height)
            << c.path.ToUtf8() << " " << b->GetWidth() << "x" << b->GetHeight();
    }
    EXPECT_EQ(thumbFromImgFile(plain, 0), nullptr);
}

TEST_F(FilesTest, LoadAndScaleCentresOnTheBoxAndPrefersTheEmbeddedThumbnail)
{
    const String path =
        picture("t.jpg", withExif(encodeJpeg(47, 33, 255, 0, 0), 1, encodeJpeg(40, 28, 0, 0, 255)));
    // The picture is red and its embedded thumbnail blue, so the colour tells which of them was
    // used. The tests use thresholds because JPEG does not keep colours exactly.
    auto isRed = [](std::uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p & 0xFF) < 60; };
    auto isBlue = [](std::uint32_t p) { return (p & 0xFF) > 200 && (p >> 16 & 0xFF) < 60; };

    // With the third argument true the result has exactly the requested size and the picture is
    // centred: (76 − 47) / 2 and (76 − 33) / 2, both rounded down, give its corner. Uncovered
    // pixels are 0, fully transparent.
    std::unique_ptr<Bitmap> framed(loadAndScale(path, Dimension(76, 76), true, false));
    ASSERT_TRUE(framed);
    ASSERT_EQ(Dimension(framed->GetWidth(), framed->GetHeight()), Dimension(76, 76));
    // Never enlarged: the 47 × 33 picture sits at (14, 21) with empty rows above and below.
    EXPECT_EQ(pixelAt(*framed, 38, 5), 0u);
    EXPECT_TRUE(isRed(pixelAt(*framed, 38, 38)));
    EXPECT_EQ(pixelAt(*framed, 38, 70), 0u);

    // Without the frame the result has the picture's own shape. The shorter side of 90 × 76 sets
    // the square, and 76 × 28 / 40 = 53.2 gives 53 rows, so the 40 × 28 thumbnail is enlarged
    // here, unlike the picture above.
    std::unique_ptr<Bitmap> fromMeta(loadAndScale(path, Dimension(90, 76), false, true));
    ASSERT_TRUE(fromMeta);
    EXPECT_EQ(Dimension(fromMeta->GetWidth(), fromMeta->GetHeight()), Dimension(76, 53));
    EXPECT_TRUE(isBlue(pixelAt(*fromMeta, 38, 26)));

    // Without an embedded thumbnail the picture itself is used.
    const String plain = picture("p.jpg", encodeJpeg(47, 33, 255, 0, 0));
    std::unique_ptr<Bitmap> fallback(loadAndScale(plain, Dimension(76, 76), false, true));
    ASSERT_TRUE(fallback);
    // Also shows that nothing is centred without the frame: in a framed result (10, 10) would lie
    // left of and above the picture and be empty.
    EXPECT_TRUE(isRed(pixelAt(*fallback, 10, 10)));
    EXPECT_EQ(loadAndScale(plain, Dimension(0, 76), true, false), nullptr);
}

TEST_F(FilesTest, BadFilesGiveFailuresWithoutCrashing)
{
    std::filesystem::create_directories(mDir.file("pictures/folder.jpg"));
    std::vector<String> paths = {
        picture("empty.jpg", ""),
        picture("cut.jpg", encodeJpeg(47, 33, 1, 2, 3).substr(0, 100)),
        picture("text.jpg", "not a picture at all"),
        "/Media/Images/folder.jpg",
        "/Media/Images/missing.jpg",
        "/Media/Images/../outside.jpg",
    };
    // One list of bad paths goes through all the reading functions, so a new kind of damage needs
    // just one more entry. These functions signal failure by null or false; getBmpFrom must in
    // addition leave a failed last result, in either format.
    for (const String& path : paths) {
        EXPECT_FALSE(supportedImgAt(path)) << path.ToUtf8();
        for (BitmapPixelFormat f : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
            EXPECT_EQ(getBmpFrom(path, f), nullptr) << path.ToUtf8();
            EXPECT_TRUE(IsFailed(GetLastResult())) << path.ToUtf8();
        }
        EXPECT_EQ(thumbFromMetaData(path, 76), nullptr) << path.ToUtf8();
        EXPECT_EQ(thumbFromImgFile(path, 76), nullptr) << path.ToUtf8();
        EXPECT_EQ(loadAndScale(path, Dimension(76, 76), true, true), nullptr) << path.ToUtf8();
    }
}

TEST_F(FilesTest, DamagedSharedFilesAreRefusedOrReadWithinLimits)
{
    REQUIRE_TESTDATA();
    VirtualFolders::Mount("/Storagecard/Media/Images", TestData::Path("corrupt"));
    for (const char* kind : {"jpg", "png"}) {
        for (const std::string& file : TestData::FilesIn(std::string("corrupt/") + kind)) {
            const std::string name = std::filesystem::path(file).filename().string();
            const String path(
                ("/Storagecard/Media/Images/" + std::string(kind) + "/" + name).c_str());
            // Whatever comes back is deleted here, so that a leak shows under the sanitizer.
            supportedImgAt(path);
            // It is left open which damaged files still decode, so null is accepted throughout.
            // What does come back must respect the limits: thumbnails at most 76 on the longer
            // side, framed icons exactly 76 × 76.
            std::unique_ptr<Bitmap> rgb565(getBmpFrom(path, BITMAP_PIXEL_FORMAT_RGB565)),
                argb(getBmpFrom(path, BITMAP_PIXEL_FORMAT_ARGB8888)),
                embedded(thumbFromMetaData(path, 76)), thumb(thumbFromImgFile(path, 76)),
                icon(loadAndScale(path, Dimension(76, 76), true, true));
            if (thumb) {
                EXPECT_LE(std::max(thumb->GetWidth(), thumb->GetHeight()), 76) << name;
            }
            if (icon) {
                EXPECT_EQ(Dimension(icon->GetWidth(), icon->GetHeight()), Dimension(76, 76))
                    << name;
            }
        }
    }
}

TEST_F(FilesTest, SaveWritesJpegsNeverOverwritesUnlessAskedAndRegistersOutsideHome)
{
    Bitmap bmp;
    ASSERT_EQ(bmp.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);

    // A save outside /Home adds one row with the virtual path and an empty provider; the real path
    // must not appear there.
    ASSERT_TRUE(saveBmpToJpg(bmp, "/Media/Images/out.jpg", false));
    EXPECT_TRUE(supportedImgAt("/Media/Images/out.jpg"));
    EXPECT_EQ(registered(),
              (std::set<std::pair<std::string, std::string>>{{"/Media/Images/out.jpg", ""}}));

    // The bytes of the first save serve as the reference: saving the same bitmap over keep.jpg
    // must give an identical file, with nothing left of the old content.
    const std::string before = mDir.read("pictures/out.jpg");
    mDir.write("pictures/keep.jpg", "precious");
    EXPECT_FALSE(saveBmpToJpg(bmp, "/Media/Images/keep.jpg", false));
    EXPECT_EQ(mDir.read("pictures/keep.jpg"), "precious");
    EXPECT_TRUE(saveBmpToJpg(bmp, "/Media/Images/keep.jpg", true));
    EXPECT_EQ(mDir.read("pictures/keep.jpg"), before);

    std::filesystem::create_directories(mDir.file("pictures/folder.jpg"));
    // Permission to overwrite covers files, not folders: a folder of that name makes the save fail
    // and stays in place.
    EXPECT_FALSE(saveBmpToJpg(bmp, "/Media/Images/folder.jpg", true));
    EXPECT_TRUE(std::filesystem::is_directory(mDir.file("pictures/folder.jpg")));
    EXPECT_FALSE(saveBmpToJpg(bmp, "/Media/Images/../out.jpg", false));
    EXPECT_FALSE(saveBmpToJpg(bmp, "/Media/Images/no/such/folder.jpg", false));

    ASSERT_TRUE(saveBmpToJpg(bmp, "/Home/private.jpg", false));
    EXPECT_TRUE(std::filesystem::exists(mDir.file("state/Home/private.jpg")));
    // The two rows are out.jpg and keep.jpg. Neither the failed saves nor the one into /Home may
    // add another.
    EXPECT_EQ(registered().size(), 2u);
}

TEST_F(FilesTest, FailedRegistrationFailsTheSaveButKeepsTheFile)
{
    // A folder where the database should be: it cannot be opened, and is not set aside.
    std::filesystem::create_directories(mDir.file("state/content.sqlite"));
    Bitmap bmp;
    ASSERT_EQ(bmp.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_RGB565), E_SUCCESS);
    // The picture is written before it is registered, so false does not mean that no file exists.
    // A caller that tries again without overwriting will find the name taken.
    EXPECT_FALSE(saveBmpToJpg(bmp, "/Media/Images/out.jpg", false));
    EXPECT_TRUE(supportedImgAt("/Media/Images/out.jpg"));
    // Files in /Home are not registered, so the unusable database does not matter for them.
    EXPECT_TRUE(saveBmpToJpg(bmp, "/Home/out.jpg", false));
}

TEST_F(FilesTest, OutputFilenameIsTheFirstFreeNumberedName)
{
    for (const char* name : {"pic.jpg", "pic (1).jpg", "pic (2).jpg", "pic.tar.gz"})
        mDir.write(std::string("pictures/") + name, "x");
    std::filesystem::create_directories(mDir.file("pictures/a.b"));
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Numbering starts at 1 even when the plain name is free, as for new.jpg. The number goes
    // before the last dot of the file name; a dot in a folder name does not count, so "a.b/c" has
    // no extension and gives an empty result, as do paths with "..".
    const Case cases[] = {
        {"/Media/Images/pic.jpg", "/Media/Images/pic (3).jpg"},
        {"/Media/Images/new.jpg", "/Media/Images/new (1).jpg"},
        {"/Media/Images/pic.tar.gz", "/Media/Images/pic.tar (1).gz"},
        {"/Media/Images/.jpg", "/Media/Images/ (1).jpg"},
        {"/Media/Images/pic", ""},
        {"/Media/Images/a.b/c", ""},
        {"/Media/Images/../pic.jpg", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(getOutputFilename(c.path), String(c.expected)) << c.path;
}

// After a taken name the numbering goes on from its own number; a number that is not one the
// numbering writes is part of the name.
TEST_F(FilesTest, NextOutputFilenameGoesOnFromTheTakenNumber)
{
    for (const char* name : {"pic.jpg", "pic (1).jpg", "pic (2).jpg", "pic (4).jpg", "x (0).jpg"})
        mDir.write(std::string("pictures/") + name, "x");
    struct Case
    {
        const char* taken;
        const char* expected;
    };
    // The search starts one above the number in the given name, whether or not that file exists:
    // after "pic (3)" comes 4, which is taken, so 5. Not counted as numbers are 0, a leading zero,
    // a missing space before the bracket and 99999999999, which does not fit in 32 bits.
    const Case cases[] = {
        {"/Media/Images/pic.jpg", "/Media/Images/pic (3).jpg"},
        {"/Media/Images/pic (1).jpg", "/Media/Images/pic (3).jpg"},
        {"/Media/Images/pic (3).jpg", "/Media/Images/pic (5).jpg"},
        {"/Media/Images/x (0).jpg", "/Media/Images/x (0) (1).jpg"},
        {"/Media/Images/pic (01).jpg", "/Media/Images/pic (01) (1).jpg"},
        {"/Media/Images/pic(2).jpg", "/Media/Images/pic(2) (1).jpg"},
        {"/Media/Images/ (2).jpg", "/Media/Images/ (3).jpg"}, // numbered from ".jpg"
        {"/Media/Images/pic (99999999999).jpg", "/Media/Images/pic (99999999999) (1).jpg"},
        {"/Media/Images/pic", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getNextOutputFilename(c.taken), String(c.expected)) << c.taken;
}

// A name taken between the choice and the writing: the picture goes to the next free name,
// which the caller learns, and the file in the way is left as it was.
TEST_F(FilesTest, SaveAsNewMovesOnFromATakenName)
{
    Bitmap bmp;
    ASSERT_EQ(bmp.Construct(Dimension(21, 13), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    // The name is free when it is chosen; the files written next play the part of another program
    // taking it and its successor before the save.
    String path = getOutputFilename("/Media/Images/shot.jpg");
    ASSERT_EQ(path, String("/Media/Images/shot (1).jpg"));
    mDir.write("pictures/shot (1).jpg", "other");
    mDir.write("pictures/shot (2).jpg", "other");
    // The path is both input and output: it goes in as "shot (1).jpg" and comes back as the name
    // actually written.
    ASSERT_TRUE(saveBmpToNewJpg(bmp, path));
    EXPECT_EQ(path, String("/Media/Images/shot (3).jpg"));
    EXPECT_TRUE(supportedImgAt(path));
    EXPECT_EQ(mDir.read("pictures/shot (1).jpg"), "other");
    EXPECT_EQ(mDir.read("pictures/shot (2).jpg"), "other");
}

TEST(FilesPaths, FileNamesAndFolders)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* stem;
        const char* folder;
    };
    // The name is what follows the last slash and the stem ends at the last dot, so ".jpg" has an
    // empty stem. Callers must expect an empty folder, for a bare name and also for "/Media",
    // while one-character paths come back as their own folder.
    const Case cases[] = {
        {"/Media/Images/pic.jpg", "pic.jpg", "pic", "/Media/Images"},
        {"pic.tar.gz", "pic.tar.gz", "pic.tar", ""},
        {".jpg", ".jpg", "", ""},
        {"/a.b/c", "c", "c", "/a.b"},
        {"/Media", "Media", "Media", ""},
        {"/Media/Images/", "", "", "/Media/Images"},
        {"/", "", "", "/"},
        {"ab", "ab", "ab", ""},
        {"a", "a", "a", "a"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getRelativeFilename(c.path, false), String(c.name)) << c.path;
        EXPECT_EQ(getRelativeFilename(c.path, true), String(c.stem)) << c.path;
        EXPECT_EQ(getAbsDirPath(c.path), String(c.folder)) << c.path;
    }
}

TEST(FilesPaths, TextsShortenWithDots)
{
    struct Case
    {
        int maximum;
        const char* first;
        const char* last;
    };
    // The maximum includes the three dots: 7 leaves room for 4 letters. A text of exactly the
    // maximum length stays whole, 3 leaves the dots alone, and anything below 3, negative values
    // included, gives an empty text.
    const Case cases[] = {
        {9, "abcdefgh", "abcdefgh"},
        {8, "abcdefgh", "abcdefgh"},
        {7, "abcd...", "...efgh"},
        {6, "abc...", "...fgh"},
        {4, "a...", "...h"},
        {3, "...", "..."},
        {2, "", ""},
        {0, "", ""},
        {-5, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getFirstWithDotsIfNeeded("abcdefgh", c.maximum), String(c.first)) << c.maximum;
        EXPECT_EQ(getLastWithDotsIfNeeded("abcdefgh", c.maximum), String(c.last)) << c.maximum;
    }
    EXPECT_EQ(getFirstWithDotsIfNeeded("", 0), String(""));
}

TEST_F(FilesTest, ListingsSplitPicturesByExtensionAndSubFolders)
{
    for (const char* name : {"a.jpg", "b.Jpg", "c.png", "d.gif", "F.JPG", "g.BMP", ".h.jpg"})
        mDir.write(std::string("pictures/") + name, "x");
    for (const char* name : {"e.jpg", "sub", ".hidden"})
        std::filesystem::create_directories(mDir.file(std::string("pictures/") + name));

    NameList pictures;
    pictures.Construct();
    addImgFileNamesFrom("/Media/Images", pictures);
    const std::vector<std::string> listed = names(pictures);
    // The order of a listing is not fixed, so sets are compared, and the separate count catches
    // duplicates a set would hide. Extensions match in all lower or all upper case, which leaves
    // out "b.Jpg", and a folder called e.jpg is no picture.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              (std::set<std::string>{"a.jpg", "c.png", "F.JPG", "g.BMP", ".h.jpg"}));
    EXPECT_EQ(listed.size(), 5u);

    NameList folders;
    folders.Construct();
    // Names are appended to what the list already holds, so "kept" must stay in front. The entries
    // "." and ".." must not appear, which the count of 4 confirms.
    folders.Add(new String("kept"));
    addSubDirNamesFrom("/Media/Images/", folders);
    const std::vector<std::string> dirs = names(folders);
    EXPECT_EQ(dirs.front(), "kept");
    EXPECT_EQ(std::set<std::string>(dirs.begin() + 1, dirs.end()),
              (std::set<std::string>{"e.jpg", "sub", ".hidden"}));
    EXPECT_EQ(dirs.size(), 4u);

    // One copy per name even when two extensions match; none without extensions.
    NameList extensions, matched;
    // An extension is compared as a plain, case-sensitive ending: "g" matches a.jpg, b.Jpg, c.png
    // and .h.jpg but not F.JPG. The null entry must be skipped without ending the search.
    extensions.Construct();
    extensions.Add(new String(".jpg"));
    extensions.Add(nullptr);
    extensions.Add(new String("g"));
    matched.Construct();
    addFileNamesFrom("/Media/Images", extensions, matched);
    const std::vector<std::string> m = names(matched);
    EXPECT_EQ(std::set<std::string>(m.begin(), m.end()),
              (std::set<std::string>{"a.jpg", "b.Jpg", "c.png", ".h.jpg"}));
    EXPECT_EQ(m.size(), 4u);
    // This list is deliberately left without Construct and counts as empty. A missing folder and
    // "/Media", which is merely the parent of a mount, must not add names either.
    NameList none;
    addFileNamesFrom("/Media/Images", none, matched);
    addImgFileNamesFrom("/Media/Images/missing", matched);
    addSubDirNamesFrom("/Media", matched);
    EXPECT_EQ(matched.GetCount(), 4);

    // The lists hold strings made with new, so they are emptied through this helper before they go
    // out of scope. One of them contains a null entry, which it has to cope with.
    for (NameList* list : {&pictures, &folders, &extensions, &matched}) {
        deleteAndRemoveAllFrom(*list);
        EXPECT_EQ(list->GetCount(), 0);
    }
}

namespace {

// Kept outside the provider because the provider is created by a factory and the test never holds
// the object itself.
std::vector<std::string> browserCalls;

// Stands in for the system browser: instead of opening anything, it records the arguments joined
// with "|" and reports success. A null argument list is recorded as an empty text; the entries are
// taken to be String objects.
class RecordingBrowser : public Osp::App::AppControl::Provider
{
public:
    result Start(const Collection::IList* args, Osp::App::IAppControlEventListener*) override
    {
        std::string call;
        for (int i = 0; args && i < args->GetCount(); ++i)
            call += (i ? "|" : "") + static_cast<const String*>(args->GetAt(i))->ToUtf8();
        browserCalls.push_back(call);
        return E_SUCCESS;
    }
};

} // namespace

TEST(FilesApp, BrowserGetsTheAddressUnchangedAndResourcesNeedAnApplication)
{
    browserCalls.clear();
    Osp::App::AppManager::RegisterProvider(
        Osp::App::APPCONTROL_BROWSER, Osp::App::OPERATION_MAIN,
        [] { return std::unique_ptr<Osp::App::AppControl::Provider>(new RecordingBrowser); });
    launchBrowserApp("url:https://example.org/a b");
    // Registering null removes the provider again, which keeps it out of later tests. The launch
    // that follows must leave no record, so the list ends with one call, its space and "url:"
    // prefix untouched.
    Osp::App::AppManager::RegisterProvider(Osp::App::APPCONTROL_BROWSER, Osp::App::OPERATION_MAIN,
                                           nullptr);
    launchBrowserApp("url:https://example.org/ignored");
    EXPECT_EQ(browserCalls, std::vector<std::string>{"url:https://example.org/a b"});

    EXPECT_TRUE(getResStr("IDS_FUNC_PROVIDER").IsEmpty());
}

namespace {

// A planar 4:2:0 picture in one block: all luma, then Cb, then Cr, with chroma sides halved and
// rounded down. For 47 × 33 that is 1551 + 368 + 368 bytes. The plane pointers are computed from w
// and h and become invalid when data is resized.
struct Yuv
{
    int w, h;
    std::vector<std::uint8_t> data;
    std::uint8_t* y() { return data.data(); }
    std::uint8_t* cb() { return y() + w * h; }
    std::uint8_t* cr() { return cb() + (w / 2) * (h / 2); }
};

Yuv yuv(int w, int h, std::uint8_t y, std::uint8_t cb, std::uint8_t cr)
{
    Yuv f{w, h, {}};
    const std::size_t luma = std::size_t(w) * h, chroma = std::size_t(w / 2) * (h / 2);
    f.data.assign(luma, y);
    f.data.insert(f.data.end(), chroma, cb);
    f.data.insert(f.data.end(), chroma, cr);
    return f;
}

} // namespace

TEST(FilesYCbCr, ConvertsWithFixedPointOffsetsRoundedDown)
{
    struct Case
    {
        std::uint8_t y, cb, cr;
        std::uint32_t expected;
    };
    // r = 45·Cr' >> 5, g = (23·Cr' + 11·Cb') >> 5, b = 113·Cb' >> 6, with Cb' = Cb − 128.
    const Case cases[] = {
        {100, 128, 128, 0xFF646464}, // no chroma: grey
        {100, 128, 255, 0xFFFF0964}, // r = +178 clamps, g = 91
        {100, 0, 128, 0xFF649000},   // b = −226 clamps to 0, g = −44
        {100, 128, 127, 0xFF626564}, // Cr' = −1: r = −2, g = −1 (toward minus infinity)
        {0, 255, 0, 0xFF0031E0},     // r = −180, g = (−2944 + 1397) >> 5 = −49, b = 224
        {255, 255, 255, 0xFFFF79FF}, // g = (2921 + 1397) >> 5 = 134
    };
    // The shifts round down, unlike a division: for Cr' = −1, −45 >> 5 is −2 and red becomes 98
    // (0x62), where −45 / 32 would give −1 and 0x63. Pixel (3, 1) is the last one, so it also
    // shows that the whole bitmap was filled.
    for (const Case& c : cases) {
        Bitmap bmp;
        ASSERT_EQ(bmp.Construct(Dimension(4, 2), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
        ASSERT_TRUE(convertYCbCr420pToARGB8888(yuv(4, 2, c.y, c.cb, c.cr).data, bmp));
        EXPECT_EQ(pixelAt(bmp, 3, 1), c.expected)
            << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
    }
}

TEST(FilesYCbCr, OddSizesReuseTheLastChromaSampleAndBadInputFails)
{
    Yuv f = yuv(47, 33, 100, 128, 128);
    // Distinct red offsets per chroma sample: Cr = 128 + 2 × column.
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 23; ++cx) f.cr()[cy * 23 + cx] = std::uint8_t(128 + 2 * cx);
    Bitmap bmp;
    ASSERT_EQ(bmp.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    ASSERT_TRUE(convertYCbCr420pToARGB8888(f.data, bmp));
    auto red = [&](int x, int y) { return int(pixelAt(bmp, x, y) >> 16 & 0xFF); };
    // Cb stays neutral and the offsets are small enough not to clamp, so red reveals the chroma
    // column used. Pixel (3, 1) takes column 1: 100 + (90 >> 5) = 102. Column 46 would need sample
    // 23 of 0 to 22, so it shares sample 22 with 44 and 45; row 32 likewise falls back to chroma
    // row 15.
    EXPECT_EQ(red(0, 0), 100);
    EXPECT_EQ(red(3, 1), 100 + ((45 * 2) >> 5));
    EXPECT_EQ(red(45, 32), 100 + ((45 * 44) >> 5));
    EXPECT_EQ(red(46, 32), red(45, 32));
    EXPECT_EQ(red(46, 0), red(44, 0));

    // A single missing byte must be refused, since the last Cr sample would be read beyond the
    // end.
    std::vector<std::uint8_t> shortData(f.data.begin(), f.data.end() - 1);
    EXPECT_FALSE(convertYCbCr420pToARGB8888(shortData, bmp));
    Bitmap rgb565, thin;
    ASSERT_EQ(rgb565.Construct(Dimension(47, 33), BITMAP_PIXEL_FORMAT_RGB565), E_SUCCESS);
    EXPECT_FALSE(convertYCbCr420pToARGB8888(f.data, rgb565));
    // At a width of 1 the halved chroma width is 0, so there is no sample to reuse. The 100 bytes
    // are more than the 33 luma values need, so the refusal comes from the width and not from a
    // short buffer.
    ASSERT_EQ(thin.Construct(Dimension(1, 33), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    EXPECT_FALSE(convertYCbCr420pToARGB8888(std::vector<std::uint8_t>(100, 0), thin));
}
