/*
 * Builds bitmaps from known pixels, encodes them to files in a temporary folder, then checks the
 * files by their bytes or by decoding them again. The folder is checked as well: a name already
 * taken, a leftover temporary or a half-written file matters as much as the picture. The sweeping
 * of old temporaries is tested on SafeWrite directly, and the last test kills a forked writer to
 * see what it leaves behind.
 */
#include "CraftedPictures.h"
#include "MediaFixture.h"

#include "platform/media/SafeWrite.h"
#include "support/PixelCompare.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Osp;
using Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
using Graphics::BITMAP_PIXEL_FORMAT_RGB565;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists folders and leftover temporaries too. Sorted, because a directory is iterated in no
// particular order.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class ImageEncodeTest : public MediaTest
{
protected:
    // A bitmap holding the words (ARGB8888) or their narrowing (RGB565).
    static BitmapPtr BitmapOf(const std::vector<std::uint32_t>& px, int w, int h,
                              Graphics::BitmapPixelFormat format)
    {
        BitmapPtr b(new Graphics::Bitmap);
        EXPECT_EQ(b->Construct(Graphics::Dimension(w, h), format), Base::E_SUCCESS);
        Graphics::BufferInfo info;
        b->Lock(info);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = px[std::size_t(y) * w + x];
                // Rows are found by the pitch, which is in bytes and may be larger than the pixels
                // of a row.
                auto* row = static_cast<unsigned char*>(info.pPixels) + y * info.pitch;
                if (format == BITMAP_PIXEL_FORMAT_ARGB8888) {
                    std::memcpy(row + 4 * x, &p, 4);
                } else {
                    // Alpha and the low bits of each channel are dropped: 0xFF808080 gives 0x8000
                    // | 0x0400 | 0x0010 = 0x8410.
                    std::uint16_t w16 = std::uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) |
                                                      ((p >> 3) & 0x1F));
                    std::memcpy(row + 2 * x, &w16, 2);
                }
            }
        b->Unlock();
        return b;
    }

    // Uses a new Image for each call, so no encoder state carries over from one file to the next.
    static Base::result Encode(const Graphics::Bitmap& b, Media::ImageFormat format,
                               const std::string& path, bool overwrite)
    {
        Media::Image image;
        image.Construct();
        return image.EncodeToFile(b, format, path.c_str(), overwrite);
    }
};

// The written JPEG is exactly what TurboJPEG makes at the layer's quality with 4:2:0.
TEST_F(ImageEncodeTest, JpegIsQuality90With420Sampling)
{
    const std::vector<std::uint32_t> px = Crafted::Pattern(47, 33);
    BitmapPtr b = BitmapOf(px, 47, 33, BITMAP_PIXEL_FORMAT_ARGB8888);
    const std::string path = dir.file("out.jpg");
    ASSERT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, path, false), Base::E_SUCCESS);
    // Compares whole files, so another quality, sampling or encoder flag would show even where the
    // picture looks the same.
    EXPECT_EQ(ReadAll(path), Crafted::JpegOf(px, 47, 33, 0, TJSAMP_420, 90));
    BitmapPtr back = Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), 47);
    EXPECT_EQ(back->GetHeight(), 33);
}

// RGB565 is widened by a plain shift before encoding, so a PNG gives every pixel back.
TEST_F(ImageEncodeTest, PngRoundTripsBothFormatsExactly)
{
    // Noise leaves few equal neighbours, so a swapped channel or a shifted row cannot go
    // unnoticed.
    std::vector<std::uint32_t> px = Crafted::Noise(47, 33, 3);
    for (std::size_t i = 0; i < px.size(); i += 5) px[i] &= 0x7FFFFFFF; // some translucent
    for (auto format : {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_RGB565}) {
        SCOPED_TRACE(format);
        BitmapPtr b = BitmapOf(px, 47, 33, format);
        const std::string path = dir.file("out" + std::to_string(format) + ".png");
        ASSERT_EQ(Encode(*b, Media::IMG_FORMAT_PNG, path, false), Base::E_SUCCESS);
        // Decoding into the bitmap's own format closes the circle for RGB565: a 5-bit 17 is
        // widened to 136, and 136 >> 3 is 17 again.
        BitmapPtr back = Decode(path, format);
        ASSERT_NE(back, nullptr);
        // The expected pixels come from the bitmap, not from px, because RGB565 has already lost
        // alpha and low bits there.
        std::vector<std::uint32_t> expected = Pixels(*b), actual = Pixels(*back);
        EXPECT_SAME_PIXELS(expected.data(), actual.data(), 47, 33, 32);
    }
}

TEST_F(ImageEncodeTest, NeverReplacesUnlessAsked)
{
    BitmapPtr b = BitmapOf(Crafted::Pattern(47, 33), 47, 33, BITMAP_PIXEL_FORMAT_ARGB8888);
    // The contents are no picture, so the refusal rests on the name being taken and the text shows
    // whether it was touched.
    const std::string path = dir.write("taken.jpg", "precious");
    EXPECT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, path, false), Base::E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Base::GetLastResult(), Base::E_FILE_ALREADY_EXIST);
    EXPECT_EQ(ReadAll(path), "precious");
    fs::create_directory(dir.file("folder.jpg"));
    EXPECT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, dir.file("folder.jpg"), false),
              Base::E_FILE_ALREADY_EXIST);
    // Not even when asked: a folder is no picture to replace, and the temporary goes again.
    EXPECT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, dir.file("folder.jpg"), true), Base::E_INVALID_ARG);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.jpg")));

    ASSERT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, path, true), Base::E_SUCCESS);
    EXPECT_NE(Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888), nullptr);
    // The exact listing also proves that neither the refused writes nor the failed replacement of
    // the folder left a temporary.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"folder.jpg", "taken.jpg"}));

    // A missing parent folder is reported, not created.
    EXPECT_EQ(Encode(*b, Media::IMG_FORMAT_JPG, dir.file("none/x.jpg"), false),
              Base::E_FILE_NOT_FOUND);
    EXPECT_EQ(Encode(*b, Media::IMG_FORMAT_GIF, dir.file("x.gif"), false),
              Base::E_UNSUPPORTED_FORMAT);
    // An unsupported format must not leave an empty file under the final name.
    EXPECT_FALSE(fs::exists(dir.file("x.gif")));
}

// A named temporary is swept once it is stale, never while a writer may still be at work.
TEST_F(ImageEncodeTest, StaleTemporariesAreSwept)
{
    // Both names carry the prefix that marks temporaries, so only their age can tell them apart.
    const std::string stale = dir.write(std::string(Media::kTemporaryPrefix) + "old000", "x");
    const std::string fresh = dir.write(std::string(Media::kTemporaryPrefix) + "new000", "x");
    // Access and modification time, in the order utimensat takes them. A minute beyond the limit
    // keeps the test clear of the boundary.
    struct timespec old[2] = {{time(nullptr) - Media::kStaleTemporarySeconds - 60, 0},
                              {time(nullptr) - Media::kStaleTemporarySeconds - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    const unsigned char bytes[] = {1, 2, 3};
    // Replacing goes through a named temporary, which sweeps the folder first.
    ASSERT_EQ(Media::SafeWrite(dir.file("a.bin"), bytes, 3, true), Base::E_SUCCESS);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(ReadAll(dir.file("a.bin")), std::string("\1\2\3"));
}

// A writer killed at any moment leaves, under a final name, nothing or the complete file.
TEST_F(ImageEncodeTest, KilledWriterLeavesNoPartialFile)
{
    // Large and hard to compress, so that encoding and writing take long enough for a kill to land
    // in the middle.
    const int w = 1600, h = 1200;
    const std::vector<std::uint32_t> px = Crafted::Noise(w, h);
    BitmapPtr b = BitmapOf(px, w, h, BITMAP_PIXEL_FORMAT_ARGB8888);
    // The defaults of JpegOf are 4:2:0 and quality 90, the settings the layer writes with, so this
    // is what each finished file must equal.
    const std::string complete = Crafted::JpegOf(px, w, h);
    for (bool overwrite : {false, true})
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(overwrite ? "overwrite" : "new names") + " round " +
                         std::to_string(round));
            // A new folder for each round, made before the fork so that both processes know its
            // path.
            TempDir out;
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child never leaves this loop: it must not run on into the rest of the test
                // or remove the folder through TempDir's destructor.
                for (int i = 0;; ++i) {
                    std::string name = overwrite ? "same.jpg" : "out-" + std::to_string(i) + ".jpg";
                    Encode(*b, Media::IMG_FORMAT_JPG, out.file(name), overwrite);
                }
            }
            // Waits 40, 77, 114 and 151 ms in turn, so that the kill falls at different stages of
            // the work. SIGKILL cannot be caught, so the writer gets no chance to tidy up.
            usleep(useconds_t(40000 + 37000 * round));
            kill(child, SIGKILL);
            int status = 0;
            // Once the child has been reaped, nothing changes the folder any more and it can be
            // read.
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));
            for (const std::string& name : NamesIn(out.path())) {
                // A killed writer may leave its temporary; the promise covers final names only.
                if (name.rfind(Media::kTemporaryPrefix, 0) == 0) continue;
                // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both whole files on a
                // mismatch.
                EXPECT_TRUE(ReadAll(out.file(name)) == complete) << name << " is not complete";
            }
        }
}
