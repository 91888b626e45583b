/*
 * Checks the picture flips, quarter turns and orientation corrections against TransformsOracle,
 * whose results serve as the expected pixels in most tests. The first tests work on raw word
 * arrays, for 16-bit and 32-bit pixels alike, and the later ones call the Bitmap versions. The
 * orientation tests then build on those: first corrections chosen by number, then the number read
 * from a JPEG, and last the RGB565 path from decoding to an upright picture. Tests of raw turns
 * also surround the destination with marked words, so a stray write shows up even when the picture
 * itself is right.
 */
#include "imaging/Transforms.h"

#include "oracle/TransformsOracle.h"
#include "platform/base/String.h"
#include "platform/media/Image.h"
#include "support/PixelCompare.h"
#include "support/RealPaths.h"
#include "support/TestBitmaps.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace LuFunctions;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Dimension;
using TransformsOracle::Kind;

namespace {

// Runs one raw transform; the flips in place when asked.
template <typename T>
std::vector<T> run(Kind kind, int w, int h, const std::vector<T>& source, bool inPlace)
{
    // For an in-place run the output starts as a copy of the source and s points into it, so the
    // flip reads and writes the same words. Otherwise it starts as zeros, and a word the transform
    // skips stays zero.
    std::vector<T> out = inPlace ? source : std::vector<T>(source.size());
    const T* s = inPlace ? out.data() : source.data();
    switch (kind) {
    case Kind::FlipH:
        flipH<T>(Dimension(w, h), s, out.data());
        break;
    case Kind::FlipV:
        EXPECT_TRUE(flipV<T>(Dimension(w, h), s, out.data()));
        break;
    case Kind::TurnCW:
        // The dimension passed to a turn is that of the result, so width and height are swapped
        // here. The turns always read from source, so inPlace does not make them overlap.
        rotate90degCW<T>(Dimension(h, w), source.data(), out.data());
        break;
    case Kind::TurnCCW:
        rotate90degCCW<T>(Dimension(h, w), source.data(), out.data());
        break;
    }
    return out;
}

template <typename T> class TransformWords : public testing::Test
{};
using Words = testing::Types<unsigned short, unsigned int>;
// Each TYPED_TEST below is built and run once per word type, with TypeParam naming the type.
TYPED_TEST_SUITE(TransformWords, Words);

// Rows (a b c) and (d e f).
TYPED_TEST(TransformWords, TheThreeByTwoExample)
{
    enum : TypeParam
    {
        a = 1,
        b,
        c,
        d,
        e,
        f
    };
    const std::vector<TypeParam> source = {a, b, c, d, e, f};
    struct Case
    {
        Kind kind;
        bool inPlace;
        std::vector<TypeParam> expected;
    };
    // In the clockwise turn the left column read from bottom to top, (d a), becomes the top row,
    // followed by (e b) and (f c). The result is two wide and three high. Turns have no in-place
    // rows because the raw turns are only tested with separate buffers.
    const Case cases[] = {
        {Kind::FlipH, false, {c, b, a, f, e, d}},  {Kind::FlipH, true, {c, b, a, f, e, d}},
        {Kind::FlipV, false, {d, e, f, a, b, c}},  {Kind::FlipV, true, {d, e, f, a, b, c}},
        {Kind::TurnCW, false, {d, a, e, b, f, c}}, {Kind::TurnCCW, false, {c, f, b, e, a, d}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(run(k.kind, 3, 2, source, k.inPlace), k.expected)
            << "kind " << int(k.kind) << (k.inPlace ? " in place" : "");
}

// Odd sizes on both sides of the vector blocks and the turning tiles, single rows and columns.
TYPED_TEST(TransformWords, MatchTheOracleOnRandomPictures)
{
    constexpr int kSizes[][2] = {{1, 1},   {1, 7},   {7, 1},    {2, 2},     {3, 5},   {15, 2},
                                 {16, 3},  {17, 4},  {31, 3},   {33, 2},    {47, 33}, {33, 47},
                                 {65, 63}, {64, 64}, {130, 70}, {129, 131}, {257, 9}, {9, 257}};
    // Each size takes the next seed, while all transforms of one size share the same picture.
    unsigned seed = 1;
    const int bits = sizeof(TypeParam) * 8;
    for (const auto& s : kSizes) {
        const int w = s[0];
        const int h = s[1];
        const auto source = TestBitmaps::Random<TypeParam>(w, h, seed++);
        for (const Kind kind : {Kind::FlipH, Kind::FlipV, Kind::TurnCW, Kind::TurnCCW}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " kind " << int(kind));
            const auto expected = TransformsOracle::apply(kind, w, h, source);
            const bool turned = kind == Kind::TurnCW || kind == Kind::TurnCCW;
            // A turn swaps the sides: a 47 by 33 source is compared as 33 wide and 47 high.
            const int ow = turned ? h : w;
            const int oh = turned ? w : h;
            EXPECT_SAME_PIXELS(expected.data(), run(kind, w, h, source, false).data(), ow, oh,
                               bits);
            if (!turned) {
                EXPECT_SAME_PIXELS(expected.data(), run(kind, w, h, source, true).data(), ow, oh,
                                   bits);
            }
        }
    }
}

// Turns into a destination that starts at each word of a cache line, inside a guard of marked
// words that must stay as they were. Turned rows of whole lines (widths that are multiples of
// 32) line up every row alike; the others do not.
template <typename T>
void expectTurnsAtEveryStart(int w, int h, unsigned seed, std::initializer_list<int> starts)
{
    const auto source = TestBitmaps::Random<T>(w, h, seed);
    const std::size_t n = source.size();
    // The guard must stay larger than the largest start. With start 31 there are 95 marked words
    // before the picture and 33 after it; a start above 64 would push the picture past the end of
    // the buffer.
    constexpr int kGuard = 64;
    // The cast keeps the low bits, so the mark is 0xa5a5 for 16-bit words.
    constexpr T kMark = T(0xa5a5a5a5u);
    for (const Kind kind : {Kind::TurnCW, Kind::TurnCCW}) {
        const auto expected = TransformsOracle::apply(kind, w, h, source);
        for (const int start : starts) {
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << " kind " << int(kind) << " start " << start);
            // A new buffer for each start, so marks overwritten by an earlier round cannot affect
            // this one.
            std::vector<T> buffer(n + 2 * kGuard, kMark);
            // The start counts words, not bytes: start 3 moves the destination by 6 bytes for
            // 16-bit pixels and by 12 for 32-bit ones.
            T* d = buffer.data() + kGuard + start;
            if (kind == Kind::TurnCW)
                rotate90degCW<T>(Dimension(h, w), source.data(), d);
            else
                rotate90degCCW<T>(Dimension(h, w), source.data(), d);
            EXPECT_SAME_PIXELS(expected.data(), d, h, w, int(sizeof(T) * 8));
            // Takes a half-open range, so the two checks below cover everything outside the n
            // picture words and nothing inside them.
            const auto marked = [&](std::size_t from, std::size_t to) {
                return std::all_of(buffer.begin() + from, buffer.begin() + to,
                                   [](T v) { return v == kMark; });
            };
            EXPECT_TRUE(marked(0, kGuard + start));
            EXPECT_TRUE(marked(kGuard + start + n, buffer.size()));
        }
    }
}

// Sizes around the blocks and the tiles of the turns.
TYPED_TEST(TransformWords, TurnsStartAnywhereInALine)
{
    // The second number becomes the width of the turned rows. It is a multiple of 32 everywhere
    // but in 47 by 33, where each row starts one word further along its line than the row before.
    constexpr int kSizes[][2] = {{47, 32},  {47, 33},  {63, 64},  {127, 96}, {129, 64},
                                 {257, 32}, {65, 160}, {31, 288}, {1, 64},   {5, 32}};
    unsigned seed = 40;
    for (const auto& s : kSizes)
        expectTurnsAtEveryStart<TypeParam>(s[0], s[1], seed++,
                                           {0, 1, 2, 3, 5, 7, 8, 11, 13, 15, 16, 21, 24, 31});
}

// A picture larger than the caches, whose turn takes a different way to memory.
TYPED_TEST(TransformWords, TurnsAPictureLargerThanTheCaches)
{
    // The picture has 2,165,280 words, about 4.3 MB at 16 bits and 8.7 MB at 32 bits. Its turned
    // rows are 2080 words, or 65 times 32, so they all line up alike.
    expectTurnsAtEveryStart<TypeParam>(1041, 2080, 60, {0, 3, 8});
}

// --- Bitmaps ---

TYPED_TEST(TransformWords, BitmapFlipsInPlaceAndIntoAnother)
{
    const int w = 47;
    const int h = 33;
    const auto source = TestBitmaps::Random<TypeParam>(w, h, 9);
    for (const Kind kind : {Kind::FlipH, Kind::FlipV}) {
        SCOPED_TRACE(int(kind));
        auto flip = [kind](Bitmap& s, Bitmap& d) {
            return kind == Kind::FlipH ? flipH(s, d) : flipV(s, d);
        };
        const auto expected = TransformsOracle::apply(kind, w, h, source);
        auto a = TestBitmaps::Make(w, h, source);
        auto b = TestBitmaps::Make(w, h, std::vector<TypeParam>(source.size()));
        ASSERT_TRUE(flip(*a, *b));
        EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*b), expected);
        EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*a), source);
        // Flipping onto itself has to come last for this picture, since the checks above need it
        // to still hold the source.
        ASSERT_TRUE(flip(*a, *a));
        EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*a), expected);
        // One column too wide, so the flip must refuse it and leave the fill of 5 untouched.
        auto other = TestBitmaps::Make(w + 1, h, std::vector<TypeParam>(std::size_t(w + 1) * h, 5));
        EXPECT_FALSE(flip(*a, *other));
        EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*other),
                  std::vector<TypeParam>(std::size_t(w + 1) * h, 5));
    }
}

TYPED_TEST(TransformWords, BitmapTurnsMakeTheTurnedSize)
{
    const int w = 47;
    const int h = 33;
    const auto source = TestBitmaps::Random<TypeParam>(w, h, 10);
    auto a = TestBitmaps::Make(w, h, source);
    for (const bool ccw : {false, true}) {
        // The turn returns a new bitmap that the caller owns, so the same source serves both
        // directions.
        std::unique_ptr<Bitmap> turned(rotateBmp90deg(*a, ccw));
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->GetWidth(), h);
        EXPECT_EQ(turned->GetHeight(), w);
        EXPECT_EQ(turned->GetPixelColorFormat(), a->GetPixelColorFormat());
        EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*turned),
                  TransformsOracle::apply(ccw ? Kind::TurnCCW : Kind::TurnCW, w, h, source));
    }
    // A 47 by 33 bitmap does not have the 33 by 47 shape its turned picture needs. The call must
    // report failure without changing size or pixels.
    EXPECT_FALSE(rotateBmp90deg(*a, *a, false));
    EXPECT_EQ(a->GetWidth(), w);
    EXPECT_EQ(TestBitmaps::PixelsOf<TypeParam>(*a), source);
}

TEST(Transforms, CorrectOrientationByNumber)
{
    const int w = 5;
    const int h = 3;
    const auto source = TestBitmaps::Random<std::uint32_t>(w, h, 11);
    // Both flips together make a half turn: in this 5 by 3 picture the pixel at (0, 0) goes to (0,
    // 2) and then to (4, 2).
    const auto half = TransformsOracle::apply(Kind::FlipH, w, h,
                                              TransformsOracle::apply(Kind::FlipV, w, h, source));
    struct Case
    {
        int orientation;
        // True when the correction must hand back the very bitmap it was given, which holds for
        // the rows that keep the picture's shape.
        bool sameObject;
        int width;
        std::vector<std::uint32_t> expected;
    };
    // In row 5 the top left pixel goes to (2, 0) in the clockwise turn and back to (0, 0) in the
    // flip, so rows and columns have changed places. Numbers 1, 0 and -1 must leave the picture as
    // it is.
    const Case cases[] = {
        {6, false, h, TransformsOracle::apply(Kind::TurnCW, w, h, source)},
        {8, false, h, TransformsOracle::apply(Kind::TurnCCW, w, h, source)},
        {3, true, w, half},
        {2, true, w, TransformsOracle::apply(Kind::FlipH, w, h, source)},
        {4, true, w, TransformsOracle::apply(Kind::FlipV, w, h, source)},
        // Mirrored across a diagonal: a turn, then mirrored left to right.
        {5, false, h,
         TransformsOracle::apply(Kind::FlipH, h, w,
                                 TransformsOracle::apply(Kind::TurnCW, w, h, source))},
        {7, false, h,
         TransformsOracle::apply(Kind::FlipH, h, w,
                                 TransformsOracle::apply(Kind::TurnCCW, w, h, source))},
        {1, true, w, source},
        {0, true, w, source},
        {-1, true, w, source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // Released before the call because the result may be the same object; two owners would
        // then delete it twice.
        Bitmap* picture = TestBitmaps::Make(w, h, source).release();
        std::unique_ptr<Bitmap> upright(correctOrientation(picture, c.orientation));
        ASSERT_NE(upright, nullptr);
        if (c.sameObject) {
            EXPECT_EQ(upright.get(), picture);
        }
        EXPECT_EQ(upright->GetWidth(), c.width);
        EXPECT_EQ(TestBitmaps::PixelsOf<std::uint32_t>(*upright), c.expected);
    }
    EXPECT_EQ(correctOrientation(nullptr, 6), nullptr);
}

TEST(Transforms, OrientationFromTheFilesMetadata)
{
    REQUIRE_TESTDATA();
    const RealPaths realPaths;
    // The number in the file name is also the orientation its metadata must give.
    for (int n = 1; n <= 8; ++n) {
        const std::string file =
            TestData::Path("exif-orientation/Landscape_" + std::to_string(n) + ".jpg");
        EXPECT_EQ(orientationFromMetaData(Osp::Base::String(file.c_str())), n) << file;
    }
    // A file that cannot be opened gives -1, a number correctOrientation answers with the
    // unchanged picture.
    EXPECT_EQ(orientationFromMetaData(Osp::Base::String("/no/such/picture.jpg")), -1);
}

// An RGB565 decode comes out as stored; turned by its metadata it must equal the ARGB8888
// decode, which comes out upright, narrowed the same way.
TEST(Transforms, CorrectOrientation565PutsStoredPicturesUpright)
{
    REQUIRE_TESTDATA();
    const RealPaths realPaths;
    Osp::Media::Image decoder;
    ASSERT_EQ(decoder.Construct(), Osp::Base::E_SUCCESS);
    for (int n = 1; n <= 8; ++n) {
        const std::string file =
            TestData::Path("exif-orientation/Portrait_" + std::to_string(n) + ".jpg");
        SCOPED_TRACE(file);
        const Osp::Base::String path(file.c_str());
        // The path is needed twice: the decoder reads the pixels from it, and the correction looks
        // up the orientation.
        std::unique_ptr<Bitmap> upright(correctOrientation565(
            decoder.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565), path));
        std::unique_ptr<Bitmap> reference(
            decoder.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        ASSERT_NE(upright, nullptr);
        ASSERT_NE(reference, nullptr);
        // The sizes must agree before the pixels are compared, because the comparison walks both
        // arrays using the size of upright alone.
        ASSERT_EQ(upright->GetWidth(), reference->GetWidth());
        ASSERT_EQ(upright->GetHeight(), reference->GetHeight());
        std::vector<std::uint16_t> narrowed;
        // Keeps the top 5, 6 and 5 bits of red, green and blue, dropping alpha and the low bits
        // without rounding. For 0xFFFF8040 that gives 31, 32 and 8, packed as 0xFC08.
        for (const std::uint32_t p : TestBitmaps::PixelsOf<std::uint32_t>(*reference))
            narrowed.push_back(
                std::uint16_t(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31)));
        EXPECT_SAME_PIXELS(narrowed.data(), TestBitmaps::PixelsOf<std::uint16_t>(*upright).data(),
                           upright->GetWidth(), upright->GetHeight(), 16);
    }
}

TEST(Transforms, CorrectOrientation565RefusesOtherFormats)
{
    EXPECT_EQ(correctOrientation565(nullptr, Osp::Base::String("x.jpg")), nullptr);
    Bitmap* picture = TestBitmaps::Make(4, 3, std::vector<std::uint32_t>(12, 1)).release();
    // A 32-bit picture gives null here, unlike in correctOrientation, which returns a picture it
    // has no reason to change.
    EXPECT_EQ(correctOrientation565(picture, Osp::Base::String("x.jpg")), nullptr);
}

} // namespace
