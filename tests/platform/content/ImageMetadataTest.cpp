/*
 * Tests reading a picture's size, orientation and embedded thumbnail from its file. Most inputs
 * are built in memory, with a chosen size or EXIF segment, and written to a temporary folder; a
 * few tests use real files and need the test data. A failed call returns null and leaves its
 * reason in the last result, which later calls overwrite, so it is read straight after the call it
 * belongs to.
 */
#include "platform/media/CraftedPictures.h"
#include "platform/media/MediaFixture.h"

#include "platform/content/ImageMetadata.h"
#include "support/TestData.h"

#include <filesystem>

using namespace Osp;
using Content::ContentManagerUtil;
using Content::ImageMetadata;

class ImageMetadataTest : public MediaTest
{
protected:
    std::unique_ptr<ImageMetadata> Meta(const std::string& path)
    {
        // The raw pointer belongs to the caller, so it is wrapped at once and freed even when an
        // assertion ends the test early.
        return std::unique_ptr<ImageMetadata>(ContentManagerUtil::GetImageMetaN(path.c_str()));
    }
};

TEST_F(ImageMetadataTest, SizeFromTheHeaderOfEachKind)
{
    struct Case
    {
        std::string name, bytes;
        int w, h;
    } cases[] = {
        {"a.jpg", Crafted::Jpeg(47, 33), 47, 33},
        {"b.png", Crafted::QtEncoded(31, 45, "png"), 31, 45},
        {"c.bmp", Crafted::QtEncoded(13, 7, "bmp"), 13, 7},
        // Only the header is read: a size no decoder would admit is still reported.
        {"huge.jpg", Crafted::WithDeclaredSize(Crafted::Jpeg(47, 33), 65000, 65000), 65000, 65000},
    };
    for (const Case& c : cases) {
        auto meta = Meta(dir.write(c.name, c.bytes));
        ASSERT_NE(meta, nullptr) << c.name;
        EXPECT_EQ(Base::GetLastResult(), Base::E_SUCCESS);
        EXPECT_EQ(meta->GetWidth(), c.w) << c.name;
        EXPECT_EQ(meta->GetHeight(), c.h) << c.name;
        // 0 stands for no orientation given; none of these pictures carries an EXIF segment here.
        EXPECT_EQ(meta->GetOrientation(), 0) << c.name;
        // A missing thumbnail is a failure of this call only: the metadata object remains good.
        EXPECT_EQ(std::unique_ptr<Graphics::Bitmap>(meta->GetThumbnailN()), nullptr) << c.name;
        EXPECT_EQ(Base::GetLastResult(), Base::E_OBJ_NOT_FOUND);
    }
}

TEST_F(ImageMetadataTest, FilesThatAreNotPicturesGiveNoMetadata)
{
    std::filesystem::create_directory(dir.file("folder.jpg"));
    struct Case
    {
        std::string name, bytes;
        Base::result result;
    } cases[] = {
        {"empty.jpg", "", Base::E_UNSUPPORTED_FORMAT},
        {"gif.jpg", "GIF89a\1\0\1\0\0\0\0;", Base::E_UNSUPPORTED_FORMAT},
        {"cut.jpg", Crafted::Jpeg(47, 33).substr(0, 40), Base::E_INVALID_DATA},
        {"cut.png", Crafted::QtEncoded(47, 33, "png").substr(0, 20), Base::E_INVALID_DATA},
        {"folder.jpg", "", Base::E_UNSUPPORTED_FORMAT},
        {"missing.jpg", "", Base::E_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // These two must not be written: one name is already a folder, and the other has to stay
        // absent.
        if (c.name != "folder.jpg" && c.name != "missing.jpg") dir.write(c.name, c.bytes);
        EXPECT_EQ(Meta(dir.file(c.name)), nullptr) << c.name;
        EXPECT_EQ(Base::GetLastResult(), c.result) << c.name;
    }
}

TEST_F(ImageMetadataTest, OrientationOfEveryRealFile)
{
    REQUIRE_TESTDATA();
    for (std::string shape : {"Landscape", "Portrait"})
        for (int orientation = 0; orientation <= 8; ++orientation) {
            std::string name = shape + "_" + std::to_string(orientation) + ".jpg";
            auto meta = Meta(TestData::Path("exif-orientation/" + name));
            ASSERT_NE(meta, nullptr) << name;
            EXPECT_EQ(meta->GetOrientation(), orientation) << name;
            // Orientations 5 to 8 swap the axes, so a picture that looks wide is stored tall.
            // Landscape_6 gives true == false, so it is stored 1200 by 1800; Portrait_6 gives
            // false == false, so 1800 by 1200.
            bool wide = (shape == "Landscape") == (orientation < 5);
            EXPECT_EQ(meta->GetWidth(), wide ? 1800 : 1200) << name; // as stored
            EXPECT_EQ(meta->GetHeight(), wide ? 1200 : 1800) << name;
        }
}

// Only one SHORT from 1 to 8 is an orientation.
TEST_F(ImageMetadataTest, InvalidOrientationIsNone)
{
    struct Case
    {
        std::uint32_t value;
        // The type is the TIFF field type: 3 is SHORT, 4 is LONG and 9 is SLONG. So {6, 4, 0} has
        // a valid value in the wrong type and counts as none, while {9, 3, 0} has the right type
        // but is out of range.
        int type, expected;
    } cases[] = {{6, 3, 6},     {8, 3, 8}, {1, 3, 1}, {9, 3, 0}, {0, 3, 0},
                 {65535, 3, 0}, {6, 4, 0}, {3, 4, 0}, {6, 9, 0}};
    for (const Case& c : cases) {
        std::string jpeg =
            Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(c.value, c.type));
        auto meta = Meta(dir.write("o.jpg", jpeg));
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->GetOrientation(), c.expected) << c.value << " of type " << c.type;
    }
}

TEST_F(ImageMetadataTest, EmbeddedThumbnailDecodesAsStored)
{
    const std::string thumbnail = Crafted::Jpeg(47, 33);
    std::string jpeg =
        Crafted::AfterSoi(Crafted::Jpeg(470, 330), Crafted::ExifSegment(6, 3, thumbnail));
    auto meta = Meta(dir.write("t.jpg", jpeg));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetOrientation(), 6);
    std::unique_ptr<Graphics::Bitmap> thumb(meta->GetThumbnailN());
    ASSERT_NE(thumb, nullptr);
    // Orientation 6 turns the picture by a quarter, yet the thumbnail stays 47 by 33 and not 33 by
    // 47: turning it is left to the caller.
    EXPECT_EQ(thumb->GetWidth(), 47);
    EXPECT_EQ(thumb->GetHeight(), 33);
    EXPECT_EQ(thumb->GetPixelColorFormat(), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

// The thumbnail gets the same pixel cap as any picture: a huge declared size is refused
// before anything is allocated, and the rest of the metadata stays good.
TEST_F(ImageMetadataTest, HugeThumbnailIsRefused)
{
    // Only the declared size is huge; the data is that of a 20 by 10 picture.
    const std::string thumbnail = Crafted::WithDeclaredSize(Crafted::Jpeg(20, 10), 65000, 65000);
    std::string jpeg =
        Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(3, 3, thumbnail));
    auto meta = Meta(dir.write("t.jpg", jpeg));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetOrientation(), 3);
    EXPECT_EQ(std::unique_ptr<Graphics::Bitmap>(meta->GetThumbnailN()), nullptr);
    EXPECT_EQ(Base::GetLastResult(), Base::E_OUT_OF_MEMORY);
}

TEST_F(ImageMetadataTest, DamagedFilesGiveMetadataOrFailure)
{
    REQUIRE_TESTDATA();
    for (const std::string& f : TestData::FilesIn("corrupt")) {
        auto meta = Meta(f);
        Base::result r = Base::GetLastResult();
        if (!meta) {
            // A damaged file may fail, but only for one of these reasons; another code would mean
            // that the damage was mistaken for something else.
            EXPECT_TRUE(r == Base::E_INVALID_DATA || r == Base::E_UNSUPPORTED_FORMAT ||
                        r == Base::E_OUT_OF_MEMORY)
                << f << " " << std::hex << r;
            continue;
        }
        EXPECT_GT(meta->GetWidth(), 0) << f;
        // The thumbnail may be null or a bitmap. The call only has to return, and the temporary
        // pointer frees whatever it gives.
        std::unique_ptr<Graphics::Bitmap>(meta->GetThumbnailN());
    }
}
