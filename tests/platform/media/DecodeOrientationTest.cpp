#include "CraftedPictures.h"
#include "MediaFixture.h"

#include "platform/media/PixelOps.h"
#include "support/PixelCompare.h"
#include "support/TestData.h"

#include <array>
#include <cmath>

using namespace Osp;
using Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
using Graphics::BITMAP_PIXEL_FORMAT_RGB565;

namespace {

constexpr int kGrid = 8;
using GridMeans = std::vector<std::array<double, 3>>;

// Mean of each channel over an 8 × 8 grid of cells: JPEG noise averages out, a turned or
// mirrored picture does not.
GridMeans MeansOf(const std::vector<std::uint32_t>& bgra, int w, int h)
{
    GridMeans means(kGrid * kGrid);
    for (int gy = 0; gy < kGrid; ++gy)
        for (int gx = 0; gx < kGrid; ++gx) {
            std::array<double, 3> sum{};
            int n = 0;
            for (int y = gy * h / kGrid; y < (gy + 1) * h / kGrid; ++y)
                for (int x = gx * w / kGrid; x < (gx + 1) * w / kGrid; ++x, ++n)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += (bgra[std::size_t(y) * w + x] >> (8 * k)) & 0xFF;
            for (int k = 0; k < 3; ++k) means[gy * kGrid + gx][k] = sum[k] / n;
        }
    return means;
}

double WorstDifference(const GridMeans& a, const GridMeans& b)
{
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a[i][k] - b[i][k]));
    return worst;
}

} // namespace

class DecodeOrientationTest : public MediaTest
{};

// The same photo stored under each orientation: ARGB8888 comes out upright, RGB565 as stored
// (turned upright here only to compare it).
TEST_F(DecodeOrientationTest, EveryExifOrientationOfTheSamePhoto)
{
    REQUIRE_TESTDATA();
    for (std::string shape : {"Landscape", "Portrait"}) {
        BitmapPtr reference = Decode(TestData::Path("exif-orientation/" + shape + "_0.jpg"),
                                     BITMAP_PIXEL_FORMAT_ARGB8888);
        ASSERT_NE(reference, nullptr);
        const int w = reference->GetWidth(), h = reference->GetHeight();
        const GridMeans expected = MeansOf(Pixels(*reference), w, h);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            std::string path = TestData::Path("exif-orientation/" + shape + "_" +
                                              std::to_string(orientation) + ".jpg");
            SCOPED_TRACE(path);
            const Graphics::Dimension stored = Media::UprightSize({w, h}, orientation);

            BitmapPtr argb = Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888);
            ASSERT_NE(argb, nullptr);
            ASSERT_EQ(argb->GetWidth(), w);
            ASSERT_EQ(argb->GetHeight(), h);
            std::vector<std::uint32_t> argbPixels = Pixels(*argb);
            EXPECT_LE(WorstDifference(MeansOf(argbPixels, w, h), expected), 6.0);

            // RGB565 is the same decode, narrowed and left as stored: turned upright here, it
            // is the ARGB8888 result narrowed, exactly.
            BitmapPtr rgb565 = Decode(path, BITMAP_PIXEL_FORMAT_RGB565);
            ASSERT_NE(rgb565, nullptr);
            ASSERT_EQ(rgb565->GetWidth(), stored.width);
            ASSERT_EQ(rgb565->GetHeight(), stored.height);
            std::vector<std::uint32_t> words = Pixels(*rgb565), upright(words.size());
            Media::OrientBand({words.data(), stored.width, stored.height}, 0, stored.height,
                              orientation, upright.data());
            std::vector<std::uint16_t> narrowed(argbPixels.size());
            Media::NarrowToRgb565(argbPixels.data(), narrowed.data(), narrowed.size());
            std::vector<std::uint32_t> expected565(narrowed.begin(), narrowed.end());
            EXPECT_SAME_PIXELS(expected565.data(), upright.data(), w, h, 32);
        }
    }
}

// A box is meant for the picture as it comes out: upright for ARGB8888, as stored for RGB565.
TEST_F(DecodeOrientationTest, BoxAppliesToThePictureAsItComesOut)
{
    const std::string jpeg = Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(6));
    const std::string path = dir.write("turned.jpg", jpeg);
    struct Case
    {
        Graphics::BitmapPixelFormat format;
        int box, w, h;
    } cases[] = {
        {BITMAP_PIXEL_FORMAT_ARGB8888, 0, 33, 47},
        {BITMAP_PIXEL_FORMAT_ARGB8888, 20, 14, 20},
        {BITMAP_PIXEL_FORMAT_RGB565, 0, 47, 33},
        {BITMAP_PIXEL_FORMAT_RGB565, 20, 20, 14},
    };
    for (const Case& c : cases) {
        BitmapPtr b = Decode(path, c.format, c.box, c.box);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetWidth(), c.w) << c.format << " box " << c.box;
        EXPECT_EQ(b->GetHeight(), c.h) << c.format << " box " << c.box;
    }
    // Turned a quarter clockwise, the white top-left block lands top-right.
    BitmapPtr b = Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888);
    std::vector<std::uint32_t> px = Pixels(*b);
    EXPECT_GT(px[2 * 33 + 30] & 0xFF, 240u);
    EXPECT_LT(px[2 * 33 + 2] & 0xFF, 200u);
}

// An orientation outside 1..8, or not a SHORT, is no orientation: the picture stays as stored.
TEST_F(DecodeOrientationTest, InvalidOrientationLeavesThePictureAsStored)
{
    struct Case
    {
        std::uint32_t value;
        int type;
    } cases[] = {{9, 3}, {0, 3}, {65535, 3}, {6, 4}, {8, 4}};
    for (const Case& c : cases) {
        std::string jpeg =
            Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(c.value, c.type));
        BitmapPtr b = Decode(dir.write("odd.jpg", jpeg), BITMAP_PIXEL_FORMAT_ARGB8888);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetWidth(), 47) << c.value << " type " << c.type;
        EXPECT_EQ(b->GetHeight(), 33) << c.value << " type " << c.type;
    }
}

// Turning and averaging go a band of rows at a time: the picture must come out exactly as the
// stored decode turned as a whole, for every orientation, at full size and through the
// average, in sizes that leave a short last band.
TEST_F(DecodeOrientationTest, BandsTurnExactlyAsTheWholePicture)
{
    struct Size
    {
        int w, h, box;
    } sizes[] = {{47, 33, 0}, {47, 33, 20}, {131, 70, 30}, {131, 70, 0}};
    for (const Size& s : sizes) {
        const std::string jpeg = Crafted::Jpeg(s.w, s.h);
        BitmapPtr stored =
            Decode(dir.write("stored.jpg", jpeg), BITMAP_PIXEL_FORMAT_ARGB8888, s.box, s.box);
        ASSERT_NE(stored, nullptr);
        const int w = stored->GetWidth(), h = stored->GetHeight();
        const std::vector<std::uint32_t> storedPixels = Pixels(*stored);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " box " +
                         std::to_string(s.box) + " orientation " + std::to_string(orientation));
            const std::string path =
                dir.write("turned.jpg", Crafted::AfterSoi(jpeg, Crafted::ExifSegment(orientation)));
            BitmapPtr turned = Decode(path, BITMAP_PIXEL_FORMAT_ARGB8888, s.box, s.box);
            ASSERT_NE(turned, nullptr);
            const Graphics::Dimension upright = Media::UprightSize({w, h}, orientation);
            ASSERT_EQ(turned->GetWidth(), upright.width);
            ASSERT_EQ(turned->GetHeight(), upright.height);
            std::vector<std::uint32_t> expected(storedPixels.size());
            Media::OrientBand({storedPixels.data(), w, h}, 0, h, orientation, expected.data());
            const std::vector<std::uint32_t> actual = Pixels(*turned);
            EXPECT_SAME_PIXELS(expected.data(), actual.data(), upright.width, upright.height, 32);
        }
    }
}
