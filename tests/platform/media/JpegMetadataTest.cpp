// A saved JPEG takes over the metadata of the picture it was made from: the EXIF block made to
// fit the saved picture, the colour profile and XMP packet byte for byte, and nothing of a
// part that is damaged, cut short or would outgrow its segment.
#include "CraftedPictures.h"
#include "MediaFixture.h"

#include "support/JpegFacts.h"

#include <filesystem>

using namespace Osp;
using Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;

namespace {

const std::string kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kProfileHeader("ICC_PROFILE\0", 12);

std::string Xmp(const std::string& packet)
{
    return Crafted::Segment(0xE1, kXmpHeader + packet);
}

// Segment `number` of `count` of a profile.
std::string ProfilePart(int number, int count, const std::string& data)
{
    return Crafted::Segment(0xE2, kProfileHeader + char(number) + char(count) + data);
}

std::string PayloadOf(const std::string& segment)
{
    return segment.substr(4);
}

// An EXIF block of an ImageDescription and an orientation entry (6), little-endian, its
// payload `payload` bytes long: 44 bytes of header and entries, then the description.
std::string ExifOfSize(std::size_t payload)
{
    const std::size_t description = payload - 44;
    std::string tiff = "II";
    Crafted::PutLe(tiff, 42, 2);
    Crafted::PutLe(tiff, 8, 4);
    Crafted::PutLe(tiff, 2, 2);
    Crafted::PutLe(tiff, 0x010E, 2), Crafted::PutLe(tiff, 2, 2);
    Crafted::PutLe(tiff, std::uint32_t(description), 4), Crafted::PutLe(tiff, 8 + 2 + 24 + 4, 4);
    Crafted::PutLe(tiff, 0x0112, 2), Crafted::PutLe(tiff, 3, 2), Crafted::PutLe(tiff, 1, 4);
    Crafted::PutLe(tiff, 6, 4);
    Crafted::PutLe(tiff, 0, 4);
    tiff += std::string(description - 1, 'd') + '\0';
    return Crafted::Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

// The orientation block with one of its bytes changed.
std::string ExifWithByte(std::size_t at, char value)
{
    std::string segment = Crafted::ExifSegment(6);
    segment[at] = value;
    return segment;
}

class JpegMetadataTest : public MediaTest
{
protected:
    // `source` decoded upright and saved as a JPEG that takes its metadata.
    JpegFacts SavedFrom(const std::string& source, const char* name = "saved.jpg")
    {
        BitmapPtr picture = Decode(source, BITMAP_PIXEL_FORMAT_ARGB8888);
        EXPECT_TRUE(picture) << source;
        if (!picture) return {};
        Media::Image image;
        image.Construct();
        EXPECT_EQ(image.EncodeToFile(*picture, Media::IMG_FORMAT_JPG, dir.file(name).c_str(), false,
                                     source.c_str()),
                  Base::E_SUCCESS);
        savedSize = Graphics::Dimension(picture->GetWidth(), picture->GetHeight());
        return JpegFactsOf(dir.file(name));
    }

    Graphics::Dimension savedSize;
};

} // namespace

TEST_F(JpegMetadataTest, EachPartIsTakenWholeOrLeftOut)
{
    const std::string thumbnail = Crafted::Jpeg(8, 8);
    const std::string exif = Crafted::ExifSegment(6, 3, thumbnail);
    const std::string xmp = Xmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    const std::string p1of2 = ProfilePart(1, 2, "first"), p2of2 = ProfilePart(2, 2, "second");
    const struct
    {
        const char* what;
        std::string segments;
        bool exifKept;
        std::string xmp, profile;
    } cases[] = {
        {"every part", exif + xmp + p1of2 + p2of2, true, PayloadOf(xmp),
         PayloadOf(p1of2) + PayloadOf(p2of2)},
        {"profile segments out of order", p2of2 + p1of2, false, "",
         PayloadOf(p2of2) + PayloadOf(p1of2)},
        {"profile of one segment", ProfilePart(1, 1, "all"), false, "",
         PayloadOf(ProfilePart(1, 1, "all"))},
        {"profile missing a segment", exif + p1of2, true, "", ""},
        {"profile segment numbered twice", p1of2 + p1of2, false, "", ""},
        {"profile segments of other counts", p1of2 + ProfilePart(2, 3, "x"), false, "", ""},
        {"profile segment numbered 0", ProfilePart(0, 1, "x") + xmp, false, PayloadOf(xmp), ""},
        {"profile segment without its numbers", Crafted::Segment(0xE2, kProfileHeader), false, "",
         ""},
        {"a second XMP packet", xmp + Xmp("<other/>"), false, PayloadOf(xmp), ""},
        {"EXIF of a wrong TIFF number", ExifWithByte(12, char(0xD2)) + p1of2 + p2of2, false, "",
         PayloadOf(p1of2) + PayloadOf(p2of2)},
        {"EXIF of an unknown byte order", ExifWithByte(10, 'X'), false, "", ""},
        {"EXIF whose IFD runs past its end", ExifWithByte(18, 9), false, "", ""},
        {"EXIF entry of an unknown type", ExifWithByte(22, 99), false, "", ""},
        {"EXIF entry whose data lies past its end",
         Crafted::Segment(0xE1, PayloadOf(ExifOfSize(84)).substr(0, 66)), false, "", ""},
        {"EXIF without an entry", ExifWithByte(18, 0), false, "", ""},
        // The rewrite adds an EXIF IFD of the two dimensions: 42 bytes with its pointer.
        {"EXIF that would outgrow its segment", ExifOfSize(65533), false, "", ""},
        {"EXIF that still fits after the rewrite", ExifOfSize(65533 - 48), true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source =
            dir.write("source.jpg", Crafted::AfterSoi(Crafted::Jpeg(47, 33), c.segments));
        std::filesystem::remove(dir.file("saved.jpg"));
        const JpegFacts saved = SavedFrom(source);
        ASSERT_TRUE(saved.read) << testing::PrintToString(saved);
        EXPECT_EQ(saved.width, savedSize.width);
        EXPECT_EQ(saved.height, savedSize.height);
        EXPECT_EQ(saved.exif, c.exifKept);
        if (c.exifKept) ExpectFittedExif(saved);
        EXPECT_EQ(saved.xmp, c.xmp);
        EXPECT_EQ(saved.profile, c.profile);
    }
}

// The segments go in front of the encoded picture and change nothing of it.
TEST_F(JpegMetadataTest, TheSavedPixelsAreThoseOfAPlainSave)
{
    const std::string source = dir.write(
        "source.jpg",
        Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(8) + ProfilePart(1, 1, "p")));
    ASSERT_TRUE(SavedFrom(source).exif);
    BitmapPtr picture = Decode(source, BITMAP_PIXEL_FORMAT_ARGB8888);
    Media::Image image;
    image.Construct();
    ASSERT_EQ(
        image.EncodeToFile(*picture, Media::IMG_FORMAT_JPG, dir.file("plain.jpg").c_str(), false),
        Base::E_SUCCESS);
    EXPECT_FALSE(JpegFactsOf(dir.file("plain.jpg")).exif);
    BitmapPtr withMetadata = Decode(dir.file("saved.jpg"), BITMAP_PIXEL_FORMAT_ARGB8888);
    BitmapPtr plain = Decode(dir.file("plain.jpg"), BITMAP_PIXEL_FORMAT_ARGB8888);
    ASSERT_TRUE(withMetadata && plain);
    EXPECT_EQ(Pixels(*withMetadata), Pixels(*plain));
}

// Whatever the source is, the picture is saved; only its metadata can be missing.
TEST_F(JpegMetadataTest, ASourceWithoutReadableMetadataStillGivesTheSave)
{
    const std::string jpeg = Crafted::Jpeg(47, 33);
    const std::string cut = Crafted::AfterSoi(jpeg, ProfilePart(1, 1, std::string(3000, 'p')));
    const struct
    {
        const char* what;
        std::string path;
    } sources[] = {
        {"missing", dir.file("missing.jpg")},
        {"a folder", dir.path()},
        {"a PNG", dir.write("picture.png", Crafted::QtEncoded(47, 33, "png"))},
        {"a JPEG cut inside its profile", dir.write("cut.jpg", cut.substr(0, 1000))},
        {"a JPEG without a frame",
         dir.write("noframe.jpg", std::string("\xFF\xD8", 2) + Xmp("<x/>") + "\xFF\xD9")},
    };
    BitmapPtr picture = Decode(dir.write("picture.jpg", jpeg), BITMAP_PIXEL_FORMAT_ARGB8888);
    ASSERT_TRUE(picture);
    Media::Image image;
    image.Construct();
    for (const auto& s : sources) {
        SCOPED_TRACE(s.what);
        const std::string out = dir.file(std::string("from ") + s.what + ".jpg");
        ASSERT_EQ(
            image.EncodeToFile(*picture, Media::IMG_FORMAT_JPG, out.c_str(), false, s.path.c_str()),
            Base::E_SUCCESS);
        const JpegFacts saved = JpegFactsOf(out);
        EXPECT_TRUE(saved.read);
        ExpectNoMetadata(saved);
    }
}
