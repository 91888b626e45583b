/*
 * Feeds JPEG, PNG, BMP and deliberately broken files to the decoder and checks the picture, its
 * size and the result code. A test builds its input with Crafted or takes it from the test data,
 * writes it into dir if needed, decodes it by path and compares the pixels as 32-bit words. The
 * result code is shared state that a later call may replace, so it is read straight after the call
 * it belongs to. The decode limits and the bitmap byte limit are shared too, and the test that
 * lowers them has to put them back for the decodes that follow.
 */
#include "CraftedPictures.h"
#include "MediaFixture.h"

#include "platform/media/PixelOps.h"
#include "support/PixelCompare.h"
#include "support/TestData.h"

#include <filesystem>

using namespace Osp;
using Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
using Graphics::BITMAP_PIXEL_FORMAT_RGB565;

namespace {

// ARGB8888 and RGB565 can take different routes through the decoder, so tests that loop over this
// array check both.
constexpr Graphics::BitmapPixelFormat kFormats[] = {BITMAP_PIXEL_FORMAT_ARGB8888,
                                                    BITMAP_PIXEL_FORMAT_RGB565};

// Gives the words an RGB565 decode should hold, worked out from ARGB8888 pixels. Alpha is dropped
// and the low bits are cut, not rounded: 0xFF808080 becomes 0x8410.
std::vector<std::uint32_t> Narrowed(const std::vector<std::uint32_t>& argb)
{
    // The 16-bit words are widened again at the end, one per element, because Pixels returns
    // 32-bit words for RGB565 bitmaps as well.
    std::vector<std::uint16_t> words(argb.size());
    Media::NarrowToRgb565(argb.data(), words.data(), argb.size());
    return std::vector<std::uint32_t>(words.begin(), words.end());
}

// Plain text with no picture signature at its start, so both the probe and the decoder must answer
// E_UNSUPPORTED_FORMAT.
const std::string kSvg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>";
// A GIF header: recognised by the probe, decoded by nothing.
const std::string kGif = std::string("GIF89a\x01\x00\x01\x00", 10) + std::string(16, '\0') + ";";

} // namespace

class ImageDecodeTest : public MediaTest
{};

// The names contradict the contents on purpose: a probe that trusted the extension would call the
// PNG in png.jpg a JPEG.
TEST_F(ImageDecodeTest, ProbesTheKindByContentNotByName)
{
    const std::string jpeg = Crafted::Jpeg(47, 33);
    // A folder with a picture's name exists but has no bytes to probe, so it must give
    // E_UNSUPPORTED_FORMAT, while a name that is not there gives E_FILE_NOT_FOUND.
    std::filesystem::create_directory(dir.file("folder.jpg"));
    struct Case
    {
        // For folder.jpg and missing.jpg the bytes are not used.
        std::string name, bytes;
        Media::ImageFormat format;
        Base::result result;
    } cases[] = {
        {"jpeg.png", jpeg, Media::IMG_FORMAT_JPG, Base::E_SUCCESS},
        {"png.jpg", Crafted::QtEncoded(47, 33, "png"), Media::IMG_FORMAT_PNG, Base::E_SUCCESS},
        {"bmp.jpg", Crafted::QtEncoded(47, 33, "bmp"), Media::IMG_FORMAT_BMP, Base::E_SUCCESS},
        {"gif.jpg", kGif, Media::IMG_FORMAT_GIF, Base::E_SUCCESS},
        {"svg.jpg", kSvg, Media::IMG_FORMAT_NONE, Base::E_UNSUPPORTED_FORMAT},
        {"empty.jpg", "", Media::IMG_FORMAT_NONE, Base::E_UNSUPPORTED_FORMAT},
        {"two.jpg", "\xFF\xD8", Media::IMG_FORMAT_NONE, Base::E_UNSUPPORTED_FORMAT},
        {"folder.jpg", "", Media::IMG_FORMAT_NONE, Base::E_UNSUPPORTED_FORMAT},
        {"missing.jpg", "", Media::IMG_FORMAT_NONE, Base::E_FILE_NOT_FOUND},
    };
    Media::Image image;
    for (const Case& c : cases) {
        // Writing these two would spoil their cases: one is already a folder, the other must stay
        // absent.
        if (c.name != "folder.jpg" && c.name != "missing.jpg") dir.write(c.name, c.bytes);
        Media::ImageFormat format = image.GetImageFormat(dir.file(c.name).c_str());
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(Base::GetLastResult(), c.result) << c.name;
    }
}

// Hand-made bad input: every decode either gives the picture that can be read or fails with
// the result that says why, in both formats, with and without a box.
TEST_F(ImageDecodeTest, HandMadeBadInputFailsCleanly)
{
    const std::string jpeg = Crafted::Jpeg(47, 33);
    const std::string png = Crafted::QtEncoded(47, 33, "png");
    std::filesystem::create_directory(dir.file("folder.jpg"));
    // Two bytes of a JPEG are not recognised at all, but the third byte in soi.jpg completes the
    // signature, so the failure moves from E_UNSUPPORTED_FORMAT to E_INVALID_DATA. The cut at 40
    // bytes falls before the frame header, so no size is known. The cut in the scan lies half way
    // between the scan header and the end of the file: size and tables are whole, libjpeg can fill
    // in what is missing, and the decode counts as a success. A PNG cut in half is refused
    // instead.
    struct Case
    {
        std::string name, bytes;
        Base::result result;
    } cases[] = {
        {"empty.jpg", "", Base::E_UNSUPPORTED_FORMAT},
        {"soi.jpg", "\xFF\xD8\xFF", Base::E_INVALID_DATA},
        {"cut-in-header.jpg", jpeg.substr(0, 40), Base::E_INVALID_DATA},
        {"cut-in-scan.jpg", jpeg.substr(0, (Crafted::FindMarker(jpeg, 0xDA) + jpeg.size()) / 2),
         Base::E_SUCCESS},
        {"no-end-marker.jpg", jpeg.substr(0, jpeg.size() - 2), Base::E_SUCCESS},
        {"jpeg.png", jpeg, Base::E_SUCCESS},
        {"png.jpg", png, Base::E_SUCCESS},
        {"cut.png", png.substr(0, png.size() / 2), Base::E_INVALID_DATA},
        {"svg.jpg", kSvg, Base::E_UNSUPPORTED_FORMAT},
        {"gif.jpg", kGif, Base::E_UNSUPPORTED_FORMAT},
        {"folder.jpg", "", Base::E_UNSUPPORTED_FORMAT},
        {"missing.jpg", "", Base::E_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        if (c.name != "folder.jpg" && c.name != "missing.jpg") dir.write(c.name, c.bytes);
        // Four decodes for each file: the result must not depend on the format or on whether a box
        // is given.
        for (auto format : kFormats)
            for (int box : {0, 20}) {
                SCOPED_TRACE(c.name + " format " + std::to_string(format) + " box " +
                             std::to_string(box));
                BitmapPtr b = Decode(dir.file(c.name), format, box, box);
                EXPECT_EQ(Base::GetLastResult(), c.result);
                // Bitmap and result have to agree: a picture comes back exactly when the result is
                // E_SUCCESS.
                EXPECT_EQ(b != nullptr, c.result == Base::E_SUCCESS);
            }
    }
}

// Files that have crashed or hung decoders: read or refused, never more.
TEST_F(ImageDecodeTest, DamagedFilesAreReadOrRefused)
{
    REQUIRE_TESTDATA();
    std::vector<std::string> files = TestData::FilesIn("corrupt");
    // With an empty list the loops below would pass without having decoded anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files)
        for (auto format : kFormats)
            for (int box : {0, 76}) {
                SCOPED_TRACE(f + " format " + std::to_string(format) + " box " +
                             std::to_string(box));
                BitmapPtr b = Decode(f, format, box, box);
                // Kept in a variable because both branches need the result of this one decode.
                Base::result r = Base::GetLastResult();
                if (b) {
                    EXPECT_EQ(r, Base::E_SUCCESS);
                    EXPECT_GT(b->GetWidth(), 0);
                    EXPECT_GT(b->GetHeight(), 0);
                } else {
                    // E_FILE_NOT_FOUND is not accepted here, since the paths come from a listing
                    // of the folder.
                    EXPECT_TRUE(r == Base::E_INVALID_DATA || r == Base::E_OUT_OF_MEMORY ||
                                r == Base::E_UNSUPPORTED_FORMAT)
                        << std::hex << r;
                }
            }
}

// Each guard stops its crafted file before it costs time or memory; the same file within the
// guard's bound still decodes, so the guard and not some other check is what refuses it.
TEST_F(ImageDecodeTest, GuardsStopCraftedFiles)
{
    // Progressive, because such a file may send a component in many scans, so extra scan headers
    // are not wrong in themselves and only their number can be the reason to refuse it.
    const std::string progressive = Crafted::Jpeg(256, 256, TJFLAG_PROGRESSIVE);
    const std::string small = Crafted::Jpeg(47, 33);
    const std::string png = Crafted::QtEncoded(47, 33, "png");
    // The result belongs to the refused file; the admitted one must succeed. The pairs only
    // bracket each bound: it lies somewhere between 100 and 3000 extra scans, or between 100 and
    // 30000 extra markers. An empty marker segment takes 4 bytes, so even 30000 of them make a
    // file of only about 120 KB. A side of 65000 is still within what libjpeg accepts, so the
    // product has to be caught: 4,225,000,000 pixels, more than a signed 32-bit integer holds.
    struct Case
    {
        std::string name, refused, admitted;
        Base::result result;
    } cases[] = {
        {"huge.jpg", Crafted::WithDeclaredSize(small, 65000, 65000), small, Base::E_OUT_OF_MEMORY},
        {"huge.png", Crafted::PngWithDeclaredSize(png, 65000, 65000), png, Base::E_OUT_OF_MEMORY},
        {"scans.jpg", Crafted::WithEmptyScans(progressive, 3000),
         Crafted::WithEmptyScans(progressive, 100), Base::E_INVALID_DATA},
        {"comments.jpg", Crafted::WithMarkers(small, 30000), Crafted::WithMarkers(small, 100),
         Base::E_INVALID_DATA},
        {"app5.jpg", Crafted::WithMarkers(small, 30000, 0xE5),
         Crafted::WithMarkers(small, 100, 0xE5), Base::E_INVALID_DATA},
    };
    for (const Case& c : cases)
        for (auto format : kFormats)
            for (int box : {0, 20}) {
                SCOPED_TRACE(c.name + " format " + std::to_string(format) + " box " +
                             std::to_string(box));
                // The refused file goes first, so the admitted decode also shows that a refusal
                // leaves nothing behind that blocks the next picture.
                BitmapPtr refused = Decode(dir.write(c.name, c.refused), format, box, box);
                EXPECT_EQ(refused, nullptr);
                EXPECT_EQ(Base::GetLastResult(), c.result);
                // The prefix gives the good file a name of its own beside the refused one.
                BitmapPtr admitted =
                    Decode(dir.write("ok-" + c.name, c.admitted), format, box, box);
                EXPECT_NE(admitted, nullptr);
                EXPECT_EQ(Base::GetLastResult(), Base::E_SUCCESS);
            }
}

// Each limit is set just below what a picture needs, then lifted, so that the same picture failing
// and then decoding points to that limit alone.
TEST_F(ImageDecodeTest, LimitsAreCheckedBeforeAllocating)
{
    const std::string path = dir.write("p.jpg", Crafted::Jpeg(47, 33));
    const std::string png = dir.write("p.png", Crafted::QtEncoded(47, 33, "png"));
    // JpegOf defaults to 4:2:0, which gives 1.5 coefficients per pixel. At 2 bytes each, 1024 x
    // 1024 pixels need about 3 MiB of coefficients, well over the 1 MiB allowed further down.
    const std::string progressive =
        dir.write("big.jpg", Crafted::Jpeg(1024, 1024, TJFLAG_PROGRESSIVE));
    // A reference to the limits in force, not a copy: each assignment below takes effect on the
    // next decode.
    auto& limits = Media::DecodeLimits::Current();

    // The picture has 1551 pixels and the limit becomes 1550, so it is one pixel too large for
    // both the JPEG and the PNG path.
    limits.maxPixels = 47 * 33 - 1;
    for (const std::string& p : {path, png}) {
        EXPECT_EQ(Decode(p, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr) << p;
        EXPECT_EQ(Base::GetLastResult(), Base::E_OUT_OF_MEMORY);
    }
    // The bound is inclusive: exactly 1551 pixels are admitted.
    limits.maxPixels = 47 * 33;
    EXPECT_NE(Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr);
    limits = Media::DecodeLimits{};

    // The byte limit counts the bitmap's own bytes: 4 per pixel, or 2 in RGB565.
    Graphics::Bitmap::SetByteLimit(47 * 33 * 4 - 1);
    // ARGB8888 needs 6204 bytes against a limit of 6203, while RGB565 at 2 bytes a pixel needs
    // about half and fits.
    EXPECT_EQ(Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr);
    EXPECT_EQ(Base::GetLastResult(), Base::E_OUT_OF_MEMORY);
    EXPECT_NE(Decode(path, BITMAP_PIXEL_FORMAT_RGB565), nullptr);
    // Has to be put back before the next part: the large picture would exceed this limit too and
    // give the same E_OUT_OF_MEMORY, hiding whether the memory limit works.
    Graphics::Bitmap::SetByteLimit(Graphics::Bitmap::DEFAULT_BYTE_LIMIT);

    // A progressive file needs libjpeg's whole-picture buffer, which the memory limit bounds.
    limits.maxDecoderMemory = 1024 * 1024;
    EXPECT_EQ(Decode(progressive, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr);
    EXPECT_EQ(Base::GetLastResult(), Base::E_OUT_OF_MEMORY);
    // The value comes from a freshly made DecodeLimits, so the default is not repeated here.
    limits.maxDecoderMemory = Media::DecodeLimits{}.maxDecoderMemory;
    EXPECT_NE(Decode(progressive, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr);
}

TEST_F(ImageDecodeTest, BoxDecodesFitTheBoxKeepingTheShape)
{
    const std::string path = dir.write("p.jpg", Crafted::Jpeg(47, 33));
    const std::string png = dir.write("p.png", Crafted::QtEncoded(47, 33, "png"));
    // The tighter side sets the scale, the other side is rounded to the nearest pixel, and a
    // picture is never enlarged. Box 24 x 100 gives 33 * 24 / 47 = 16.85, so 17 rows; box 100 x 16
    // gives 47 * 16 / 33 = 22.8, so 23 columns; box 500 x 500 leaves 47 x 33. In box 1 x 1 the
    // height would be 0.7 and becomes 1.
    struct Case
    {
        int boxW, boxH, w, h;
    } cases[] = {
        {47, 33, 47, 33},  {500, 500, 47, 33}, {46, 33, 46, 32}, {10, 10, 10, 7}, {24, 100, 24, 17},
        {100, 16, 23, 16}, {1, 1, 1, 1},       {1, 100, 1, 1},   {100, 1, 1, 1},
    };
    // JPEG and PNG are decoded by different code but must arrive at the same size for the same
    // box.
    for (const std::string& p : {path, png})
        for (const Case& c : cases)
            for (auto format : kFormats) {
                SCOPED_TRACE(p + " box " + std::to_string(c.boxW) + "x" + std::to_string(c.boxH));
                BitmapPtr b = Decode(p, format, c.boxW, c.boxH);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->GetWidth(), c.w);
                EXPECT_EQ(b->GetHeight(), c.h);
                EXPECT_EQ(b->GetPixelColorFormat(), format);
            }
    Media::Image image;
    // Calls DecodeN directly with one side of the box zero. That is an invalid argument, unlike
    // the 0, 0 that other tests give the fixture's Decode to ask for full size.
    EXPECT_EQ(image.DecodeN(path.c_str(), BITMAP_PIXEL_FORMAT_ARGB8888, 0, 10), nullptr);
    EXPECT_EQ(Base::GetLastResult(), Base::E_INVALID_ARG);
}

// RGB565 comes straight from libjpeg in one path and narrowed from BGRA in the other: both
// must truncate each channel exactly, for every kind of chroma sampling.
TEST_F(ImageDecodeTest, Rgb565IsTheTruncatedArgb8888)
{
    // One source for all rounds, so that only the chroma sampling differs between the files.
    const std::vector<std::uint32_t> pattern = Crafted::Pattern(47, 33);
    for (int subsamp : {TJSAMP_444, TJSAMP_422, TJSAMP_420, TJSAMP_GRAY}) {
        SCOPED_TRACE("subsampling " + std::to_string(subsamp));
        std::string p = dir.write("s.jpg", Crafted::JpegOf(pattern, 47, 33, 0, subsamp));
        // Without a box the size stays 47 x 33; box 30 makes both formats go through scaling as
        // well.
        for (int box : {0, 30}) {
            BitmapPtr argb = Decode(p, BITMAP_PIXEL_FORMAT_ARGB8888, box, box);
            BitmapPtr rgb565 = Decode(p, BITMAP_PIXEL_FORMAT_RGB565, box, box);
            ASSERT_TRUE(argb && rgb565);
            ASSERT_EQ(argb->GetWidth(), rgb565->GetWidth());
            std::vector<std::uint32_t> expected = Narrowed(Pixels(*argb));
            std::vector<std::uint32_t> actual = Pixels(*rgb565);
            // With equal widths, equal vectors also mean equal heights, since their lengths are
            // compared too.
            EXPECT_EQ(actual, expected);
        }
    }
}

// Here the source pixels are known exactly, so the decodes are held against the pattern itself and
// not against each other. The pattern is opaque throughout, so a file that stores no alpha can
// still match it.
TEST_F(ImageDecodeTest, LosslessFormatsKeepEveryPixel)
{
    std::vector<std::uint32_t> pattern = Crafted::Pattern(47, 33);
    for (const char* kind : {"png", "bmp"}) {
        SCOPED_TRACE(kind);
        std::string p = dir.write(std::string("p.") + kind, Crafted::QtEncoded(47, 33, kind));
        BitmapPtr argb = Decode(p, BITMAP_PIXEL_FORMAT_ARGB8888);
        BitmapPtr rgb565 = Decode(p, BITMAP_PIXEL_FORMAT_RGB565);
        ASSERT_TRUE(argb && rgb565);
        std::vector<std::uint32_t> a = Pixels(*argb), b = Pixels(*rgb565),
                                   narrowed = Narrowed(pattern);
        EXPECT_SAME_PIXELS(pattern.data(), a.data(), 47, 33, 32);
        EXPECT_EQ(b, narrowed);
    }
}

// New bitmaps are not zero-filled, so every path must write every pixel: memory of the
// result's size is filled with a marker and freed just before each decode, so that a pixel
// left unwritten shows as the marker. An ARGB8888 pixel is never transparent; an RGB565 one
// (as stored) must be the narrowed ARGB8888 decode of the picture without its orientation.
TEST_F(ImageDecodeTest, EveryPathWritesEveryPixel)
{
    const std::string jpeg = Crafted::Jpeg(131, 70);
    const std::string plain = dir.write("plain.jpg", jpeg);
    const std::string turned =
        dir.write("turned.jpg", Crafted::AfterSoi(jpeg, Crafted::ExifSegment(6)));
    const std::string png = dir.write("p.png", Crafted::QtEncoded(131, 70, "png"));
    // The boxes pick different amounts of scaling. Half of 131 x 70, rounded up as libjpeg does,
    // is 66 x 35, just the size box 66 asks for. Box 30 asks for 30 x 16, which lies between the
    // 1/8 scale (17 x 9) and the 1/4 scale (33 x 18), so scaling in the transform alone cannot
    // reach it.
    struct Case
    {
        // stored names a file with the same pixels but no orientation. For the turned file that is
        // the plain one, because RGB565 comes out unturned and can be compared with it word by
        // word.
        const std::string *path, *stored;
        int box;
    } cases[] = {{&plain, &plain, 0},  {&plain, &plain, 66},  {&plain, &plain, 30},
                 {&turned, &plain, 0}, {&turned, &plain, 30}, {&png, &png, 0},
                 {&png, &png, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path + " box " + std::to_string(c.box));
        BitmapPtr stored = Decode(*c.stored, BITMAP_PIXEL_FORMAT_ARGB8888, c.box, c.box);
        ASSERT_NE(stored, nullptr);
        const std::vector<std::uint32_t> narrowed = Narrowed(Pixels(*stored));
        const std::size_t bytes = narrowed.size() * 4;
        // Released before the marker is laid down: freed later, it could hand a decode memory that
        // already holds the right pixels.
        stored.reset();
        for (auto format : kFormats) {
            {
                // The inner braces end the vector's life here, so its memory is back with the
                // allocator when the decode asks for some.
                std::vector<unsigned char> marker(bytes, 0x5A);
                ASSERT_EQ(marker[bytes / 2], 0x5A);
            }
            BitmapPtr b = Decode(*c.path, format, c.box, c.box);
            ASSERT_NE(b, nullptr);
            const std::vector<std::uint32_t> px = Pixels(*b);
            if (format == BITMAP_PIXEL_FORMAT_ARGB8888) {
                std::size_t transparent = 0;
                // A pixel left unwritten would keep 0x5A as its alpha and be counted; a written
                // one has 0xFF.
                for (std::uint32_t p : px) transparent += (p >> 24) != 0xFF;
                EXPECT_EQ(transparent, 0u);
            } else {
                EXPECT_EQ(px, narrowed);
            }
        }
    }
}

// The DCT-scaled decode into a small box agrees with an area average of the full decode, up
// to the small differences of the scaled transform.
TEST_F(ImageDecodeTest, PhotoIntoBoxesAgreesWithFullDecode)
{
    REQUIRE_TESTDATA();
    const std::string photo = TestData::Path("photos/BytheWater-2560x1600.jpg");
    BitmapPtr full = Decode(photo, BITMAP_PIXEL_FORMAT_ARGB8888);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 2560);
    EXPECT_EQ(full->GetHeight(), 1600);
    std::vector<std::uint32_t> fullPixels = Pixels(*full);
    struct Case
    {
        // 1600 * 1809 / 2560 = 1130.6 gives 1131 rows, and 1600 * 76 / 2560 = 47.5 gives 48. The
        // last box is larger than the photo, which therefore keeps its size.
        int boxW, boxH, w, h;
    } cases[] = {{1809, 1808, 1809, 1131}, {76, 76, 76, 48}, {3000, 3000, 2560, 1600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boxW) + "x" + std::to_string(c.boxH));
        BitmapPtr b = Decode(photo, BITMAP_PIXEL_FORMAT_ARGB8888, c.boxW, c.boxH);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetWidth(), c.w);
        ASSERT_EQ(b->GetHeight(), c.h);
        std::vector<std::uint32_t> reference = AreaAveraged(fullPixels, 2560, 1600, c.w, c.h);
        std::vector<std::uint32_t> got = Pixels(*b);
        double total = 0;
        // Only the three colour channels are summed; alpha would add zeros and make the mean look
        // better than it is.
        for (std::size_t i = 0; i < got.size(); ++i)
            for (int shift : {0, 8, 16}) {
                // Both values become int before the subtraction, as unsigned words would wrap when
                // the decode is the darker one.
                int d = int((got[i] >> shift) & 0xFF) - int((reference[i] >> shift) & 0xFF);
                total += std::abs(d);
            }
        // The mean difference per channel may be at most one level of 255. For 76 x 48 that is a
        // total of 10944 over as many samples. It is a mean, so single pixels may differ by more.
        EXPECT_LE(total / (3.0 * got.size()), 1.0);
    }
}
