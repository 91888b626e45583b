/*
 * Draws on small canvases, reads the pixels back and compares them with coverage worked out by
 * hand. Pixels() copies the canvas through its lock into a row-major array, so index y * width + x
 * counts from the canvas's first pixel even where its bounds start elsewhere. It takes and
 * releases the lock itself, so a test must not call it while holding one. Whole-shape checks go
 * through expectCoverage, which treats a pixel as drawn when it differs from black. The
 * double-scale test also looks at the backend's image directly, to tell logical pixels from
 * physical ones.
 */
#include "platform/graphics/Canvas.h"

#include "GraphicsFixtures.h"
#include "platform/base/ArrayList.h"
#include "platform/graphics/CanvasBackend.h"
#include "support/PixelCompare.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Osp::Graphics;
using namespace GraphicsFixtures;
using Osp::Base::E_INVALID_ARG;
using Osp::Base::E_INVALID_STATE;
using Osp::Base::E_OUT_OF_RANGE;

namespace {

constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// The origin is (0, 0), so canvas coordinates and pixel indices agree, and the white foreground
// makes strokes stand out from the black start. The check is EXPECT, not ASSERT, because ASSERT
// can only be used in functions returning void.
std::unique_ptr<Canvas> makeCanvas(int w, int h)
{
    auto c = std::make_unique<Canvas>();
    EXPECT_EQ(c->Construct(Rectangle(0, 0, w, h)), 0u);
    c->SetForegroundColor(Color::COLOR_WHITE);
    return c;
}

// Pixels that differ from black, as a predicate over (x, y).
using Covered = std::function<bool(int, int)>;

// Fails naming the first pixel where the canvas and the expected coverage disagree.
void expectCoverage(Canvas& c, const Covered& expected, const char* what)
{
    // Only width and height are used: the predicate gets pixel indices from zero, which equal
    // canvas coordinates only for a canvas at the origin.
    const Rectangle b = c.GetBounds();
    // A copy, with the lock already released, so the predicate may read the canvas again.
    const auto px = Pixels(c);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if ((px[y * b.width + x] != BLACK) != expected(x, y)) {
                // std::hex comes after the coordinates, so those print in decimal and only the
                // pixel value in hex.
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << px[y * b.width + x];
                // Stopping here keeps one misplaced shape from reporting hundreds of pixels.
                return;
            }
}

// The points as a platform list that owns them.
struct PointList
{
    explicit PointList(std::initializer_list<Point> points)
    {
        // The list has to be constructed before Add. It holds pointers, hence one heap copy per
        // point.
        list.Construct();
        for (const Point& p : points) list.Add(new Point(p));
    }
    // Passing true deletes the elements along with emptying the list, including ones a test adds
    // later, such as the Dimension in PointListsMustHoldPoints.
    ~PointList() { list.RemoveAll(true); }
    Osp::Base::Collection::ArrayList list;
};

// A backend as the screen layer makes one: drawn at twice the logical resolution.
class DoubleScaleBackend : public CanvasBackend
{
public:
    // Bounds stay logical while the image has twice as many pixels each way: 47 x 33 gives an
    // image of 94 x 66.
    explicit DoubleScaleBackend(const Rectangle& bounds)
        : mBounds(bounds), mImage(bounds.width * 2, bounds.height * 2, QImage::Format_ARGB32)
    {
        // QImage leaves new pixels uninitialised, so without this fill the black checks would read
        // garbage.
        mImage.fill(BLACK);
    }
    // Returns the member itself, so a reference taken before the backend is moved into a canvas
    // shows what is drawn later.
    QImage& GetImage() override { return mImage; }
    Rectangle GetBounds() const override { return mBounds; }
    double GetScale() const override { return 2.0; }

private:
    Rectangle mBounds;
    QImage mImage;
};

} // namespace

TEST(Canvas, StartsBlackAndPlacesItsBoundsOnTheFirstPixel)
{
    Canvas c;
    // An empty width is refused, and the same object can still be constructed afterwards.
    EXPECT_EQ(c.Construct(Rectangle(10, 20, 0, 5)), E_INVALID_ARG);
    ASSERT_EQ(c.Construct(Rectangle(10, 20, 47, 33)), 0u);
    EXPECT_EQ(c.GetBounds(), Rectangle(10, 20, 47, 33));
    EXPECT_EQ(Pixels(c), std::vector<std::uint32_t>(47 * 33, BLACK));
    c.SetForegroundColor(Color(1, 2, 3));
    EXPECT_EQ(c.SetPixel(Point(10, 20)), 0u);
    // The last pixel inside: 10 + 47 - 1 = 56 and 20 + 33 - 1 = 52. It lands at index 47 * 33 - 1,
    // and (10, 20) at index 0.
    EXPECT_EQ(c.SetPixel(Point(56, 52)), 0u);
    EXPECT_EQ(c.SetPixel(Point(9, 20)), E_OUT_OF_RANGE);
    const auto px = Pixels(c);
    EXPECT_EQ(px[0], 0xFF010203u);
    EXPECT_EQ(px[47 * 33 - 1], 0xFF010203u);
    Color got;
    EXPECT_EQ(c.GetPixel(Point(56, 52), got), 0u);
    EXPECT_EQ(got, Color(1, 2, 3));
    // One column past the right edge.
    EXPECT_EQ(c.GetPixel(Point(57, 52), got), E_OUT_OF_RANGE);

    c.SetBackgroundColor(Color::COLOR_MAGENTA);
    // The area is in canvas coordinates: x 11 and 12 on the first row are indices 1 and 2, so
    // index 3 must stay black.
    EXPECT_EQ(c.Clear(Rectangle(11, 20, 2, 1)), 0u);
    EXPECT_EQ(Pixels(c)[1], 0xFFFF00FFu);
    EXPECT_EQ(Pixels(c)[3], BLACK);
    EXPECT_EQ(c.Clear(), 0u);
    EXPECT_EQ(Pixels(c), std::vector<std::uint32_t>(47 * 33, 0xFFFF00FFu));

    BufferInfo info;
    ASSERT_EQ(c.Lock(info), 0u);
    EXPECT_EQ(info.width, 47);
    EXPECT_EQ(info.pitch, 47 * 4);
    EXPECT_EQ(info.bitsPerPixel, 32);
    // The lock does not nest. The refused second Lock leaves the first in force, so one Unlock
    // succeeds and the next has nothing to release.
    EXPECT_EQ(c.Lock(info), E_INVALID_STATE);
    EXPECT_EQ(c.Unlock(), 0u);
    EXPECT_EQ(c.Unlock(), E_INVALID_STATE);
}

TEST(Canvas, LinesAndRectanglesCoverExactlyTheirPixels)
{
    struct Case
    {
        const char* what;
        std::function<void(Canvas&)> draw;
        Covered covered;
    };
    // Both corners are inclusive, unlike Rectangle, which takes a size: Rectangle(5, 6, 10, 7)
    // covers 5..14 by 6..12 here.
    const auto inRect = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    // Outlines are expected as an outer box minus the inner box left hollow. In the clipped fill,
    // columns 40..69 and rows -5..1 are cut to 40..46 and 0..1 on the 47 x 33 canvas.
    const Case cases[] = {
        {"horizontal line", [](Canvas& c) { c.DrawLine(Point(3, 4), Point(20, 4)); },
         [&](int x, int y) { return inRect(x, y, 3, 4, 20, 4); }},
        {"vertical line", [](Canvas& c) { c.DrawLine(Point(7, 30), Point(7, 2)); },
         [&](int x, int y) { return inRect(x, y, 7, 2, 7, 30); }},
        {"outline 10 x 7", [](Canvas& c) { c.DrawRectangle(Rectangle(5, 6, 10, 7)); },
         [&](int x, int y) { return inRect(x, y, 5, 6, 14, 12) && !inRect(x, y, 6, 7, 13, 11); }},
        {"outline one pixel high", [](Canvas& c) { c.DrawRectangle(Rectangle(5, 6, 10, 1)); },
         [&](int x, int y) { return inRect(x, y, 5, 6, 14, 6); }},
        {"outline at width 3 grows to both sides",
         [](Canvas& c) {
             // Width 3 adds one pixel on either side of the one-pixel outline. The outer box grows
             // from 5..14 by 6..12 to 4..15 by 5..13, and the hollow shrinks to 7..12 by 8..10.
             c.SetLineWidth(3);
             c.DrawRectangle(Rectangle(5, 6, 10, 7));
         },
         [&](int x, int y) { return inRect(x, y, 4, 5, 15, 13) && !inRect(x, y, 7, 8, 12, 10); }},
        {"fill", [](Canvas& c) { c.FillRectangle(Color::COLOR_RED, Rectangle(1, 1, 3, 2)); },
         [&](int x, int y) { return inRect(x, y, 1, 1, 3, 2); }},
        {"fill clipped at the edge",
         [](Canvas& c) { c.FillRectangle(Color::COLOR_RED, Rectangle(40, -5, 30, 7)); },
         [&](int x, int y) { return inRect(x, y, 40, 0, 46, 1); }},
    };
    for (const Case& c : cases) {
        // A new canvas per case, so neither pixels nor the line width set by one case reach the
        // next.
        auto canvas = makeCanvas(47, 33);
        c.draw(*canvas);
        expectCoverage(*canvas, c.covered, c.what);
    }
}

TEST(Canvas, RoundShapesStayInsideTheirRectangle)
{
    const Rectangle r(4, 5, 31, 21); // pixels 4..34, 5..25
    const std::function<void(Canvas&)> draws[] = {
        [&](Canvas& c) { c.DrawRoundRectangle(r, Dimension(10, 8)); },
        [&](Canvas& c) { c.DrawEllipse(r); },
        [&](Canvas& c) { c.FillEllipse(Color::COLOR_BLUE, r); },
        [&](Canvas& c) { c.DrawArc(r, 0, 90); },
        [&](Canvas& c) { c.FillRoundRectangle(Color::COLOR_RED, r, Dimension(6, 6)); },
    };
    for (const auto& draw : draws) {
        auto canvas = makeCanvas(47, 33);
        draw(*canvas);
        const auto px = Pixels(*canvas);
        // Counted because a call that drew nothing would pass the containment check below.
        int lit = 0;
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 47; ++x)
                if (px[y * 47 + x] != BLACK) {
                    ++lit;
                    EXPECT_TRUE(r.Contains(Point(x, y))) << x << "," << y;
                }

        EXPECT_GT(lit, 15);
    }
    // The quarter arc from three o'clock counter-clockwise lies in the upper right quarter.
    auto canvas = makeCanvas(47, 33);
    canvas->DrawArc(r, 0, 90);
    expectCoverage(
        *canvas,
        [&](int x, int y) {
            // The predicate reads the canvas itself, so black pixels always agree and only a lit
            // pixel outside the quarter fails. The centre is (19, 15): 4 + 30 / 2 and 5 + 20 / 2.
            // That the arc is there at all is left to the two end point checks below.
            const bool onArc = Pixels(*canvas)[y * 47 + x] != BLACK;
            return onArc && x >= 19 && y <= 15;
        },
        "quarter arc");
    EXPECT_NE(Pixels(*canvas)[15 * 47 + 34], BLACK) << "three o'clock";
    EXPECT_NE(Pixels(*canvas)[5 * 47 + 19], BLACK) << "twelve o'clock";

    // A round fill leaves its corners out and fills its middle rows from edge to edge.
    auto round = makeCanvas(47, 33);
    round->FillRoundRectangle(Color::COLOR_RED, r, Dimension(6, 6));
    const auto px = Pixels(*round);
    for (const Point& corner : {Point(4, 5), Point(34, 5), Point(4, 25), Point(34, 25)})
        EXPECT_EQ(px[corner.y * 47 + corner.x], BLACK) << corner.x << "," << corner.y;
    // Row 15 is the middle row, far from the rounded corners, so it must be solid from 4 to 34.
    for (int x = 4; x <= 34; ++x) EXPECT_EQ(px[15 * 47 + x], 0xFFFF0000u) << x;
}

// The triangle that the histogram graph draws for a pure red picture.
TEST(Canvas, FillPolygonCoversItsVerticesAndNothingOutsideItsBox)
{
    auto canvas = makeCanvas(128, 48);
    PointList triangle{{119, 47}, {127, 23}, {127, 47}};
    ASSERT_EQ(canvas->FillPolygon(Color::COLOR_RED, triangle.list), 0u);
    const auto px = Pixels(*canvas);
    const auto lit = [&](int x, int y) { return px[y * 128 + x] == 0xFFFF0000u; };
    // The vertices are themselves covered, the right-hand ones on the canvas's last column.
    EXPECT_TRUE(lit(119, 47) && lit(127, 23) && lit(127, 47));
    for (int y = 0; y < 48; ++y) {
        // Each row is one run ending at the right edge and starting on the slanted edge.
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < 128; ++x)
            if (px[y * 128 + x] != BLACK) {
                // Covered pixels carry the full colour, with no softened edge.
                EXPECT_TRUE(lit(x, y));
                if (first < 0) first = x;
                last = x, ++count;
            }
        // Row 23 holds the top vertex, so the rows above it stay empty.
        if (y < 23) {
            EXPECT_EQ(count, 0) << "row " << y;
            continue;
        }
        // The slanted edge moves 8 columns over 24 rows: at row 35 it is at 119 + 12 * 8 / 24 =
        // 123.
        const double edge = 119 + (47 - y) * 8.0 / 24;
        EXPECT_EQ(last, 127) << "row " << y;
        // The count equals the span only if the run has no gaps.
        EXPECT_EQ(count, last - first + 1) << "row " << y;
        EXPECT_NEAR(first, edge, 1.0) << "row " << y;
    }
}

TEST(Canvas, TranslucentFillsBlendEachPixelOnce)
{
    auto canvas = makeCanvas(47, 33);
    PointList shape{{3, 3}, {40, 8}, {20, 30}, {5, 25}};
    // Alpha 128 over black gives a red of about 128 (0x80). Blending a second time would give
    // about 192 (0xC0), outside the limits below.
    const Color half(255, 0, 0, 128);
    ASSERT_EQ(canvas->FillPolygon(half, shape.list), 0u);
    // The polygon ends at column 40 and this starts at 41, so the two never overlap and one
    // blended value fits both.
    canvas->FillRoundRectangle(half, Rectangle(41, 20, 6, 12), Dimension(4, 4)); // beside it
    const auto px = Pixels(*canvas);
    // A pixel well inside the polygon serves as the reference for all the others.
    const std::uint32_t blended = px[15 * 47 + 15];
    EXPECT_GT((blended >> 16) & 0xFF, 0x70u);
    EXPECT_LT((blended >> 16) & 0xFF, 0x90u);
    for (const auto v : px) {
        if (v != BLACK) {
            EXPECT_EQ(v, blended) << "a pixel blended twice or partly";
        }
    }
    EXPECT_EQ(px[3 * 47 + 3], blended) << "vertex";
}

TEST(Canvas, PointListsMustHoldPoints)
{
    auto canvas = makeCanvas(47, 33);
    PointList empty{};
    EXPECT_EQ(canvas->FillPolygon(Color::COLOR_RED, empty.list), E_INVALID_ARG);
    PointList mixed{{1, 1}, {5, 5}};
    // The list accepts the foreign element, so it is the canvas that has to check the types.
    mixed.list.Add(new Dimension(3, 3));
    // The refused calls must draw nothing at all, not even the two valid points before the bad
    // element: the polyline check below compares this same canvas as a whole.
    EXPECT_EQ(canvas->DrawPolygon(mixed.list), E_INVALID_ARG);
    EXPECT_EQ(canvas->DrawPolyline(mixed.list), E_INVALID_ARG);
    PointList line{{1, 1}, {5, 1}, {5, 4}};
    // The polyline stays open: no line leads back from (5, 4) to (1, 1).
    EXPECT_EQ(canvas->DrawPolyline(line.list), 0u);
    expectCoverage(
        *canvas,
        [](int x, int y) { return (y == 1 && x >= 1 && x <= 5) || (x == 5 && y >= 1 && y <= 4); },
        "polyline");
}

TEST(Canvas, TextDrawsNearItsTopLeftWithinItsExtent)
{
    auto canvas = makeCanvas(120, 40);
    Font font;
    ASSERT_EQ(font.Construct(FONT_STYLE_PLAIN, 10), 0u);
    ASSERT_EQ(canvas->SetFont(font), 0u);
    Dimension shortText, longText;
    // Extents depend on the font, so it is set first. Glyph sizes vary between systems, so only
    // loose limits are checked.
    ASSERT_EQ(canvas->GetTextExtent("100x80", shortText), 0u);
    ASSERT_EQ(canvas->GetTextExtent("100x80 100%", longText), 0u);
    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(shortText.height, 5);
    EXPECT_LT(shortText.height, 20);
    EXPECT_GT(longText.width, shortText.width);

    canvas->SetForegroundColor(Color::COLOR_GREEN);
    ASSERT_EQ(canvas->DrawText(Point(5, 6), "100x80"), 0u);
    const auto px = Pixels(*canvas);
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (px[y * 120 + x] != BLACK) {
                ++lit;
                // The extent gets one extra pixel to the right and below as tolerance.
                EXPECT_TRUE(Rectangle(5, 6, shortText.width + 1, shortText.height + 1)
                                .Contains(Point(x, y)))
                    << x << "," << y;
            }
    EXPECT_GT(lit, 20);

    auto blank = makeCanvas(120, 40);
    // The last argument is the number of characters to draw: 0 succeeds and draws nothing, while 7
    // exceeds the six of "100x80".
    EXPECT_EQ(blank->DrawText(Point(5, 6), "100x80", 0), 0u);
    EXPECT_EQ(Pixels(*blank), std::vector<std::uint32_t>(120 * 40, BLACK));
    EXPECT_EQ(blank->DrawText(Point(5, 6), "100x80", 7), E_OUT_OF_RANGE);
    // A font that was never constructed is refused, and so is size 0, even on a font already in
    // use.
    Font unbuilt;
    EXPECT_EQ(blank->SetFont(unbuilt), E_INVALID_ARG);
    EXPECT_EQ(font.Construct(FONT_STYLE_BOLD, 0), E_INVALID_ARG);
}

TEST(Canvas, BitmapsDrawnAtTheirSizeAreCopiedAndBlendedByAlpha)
{
    auto canvas = makeCanvas(47, 33);
    // Column 0 is white and the rest blue. Drawn at (2, 3) it covers 2..6 by 3..5, so (6, 5) is
    // its last pixel and (7, 5) is already outside.
    auto wide = TestBitmaps::Make(5, 3, BITMAP_PIXEL_FORMAT_RGB565,
                                  [](int x, int) { return x == 0 ? 0xFFFFu : 0x001Fu; });
    ASSERT_EQ(canvas->DrawBitmap(Point(2, 3), *wide), 0u);
    // Opaque, half transparent and fully transparent pixels, landing at x 44, 45 and 46 of the
    // bottom row.
    auto argb = TestBitmaps::Make(3, 1, BITMAP_PIXEL_FORMAT_ARGB8888, [](int x, int) {
        const std::uint32_t v[] = {0xFF123456u, 0x80FF0000u, 0x00FFFFFFu};
        return v[x];
    });
    ASSERT_EQ(canvas->DrawBitmap(Point(44, 32), *argb), 0u); // the last pixel falls outside
    const auto px = Pixels(*canvas);
    EXPECT_EQ(px[3 * 47 + 2], WHITE) << "RGB565 white shows white";
    EXPECT_EQ(px[5 * 47 + 6], 0xFF0000FFu);
    EXPECT_EQ(px[5 * 47 + 7], BLACK);
    EXPECT_EQ(px[32 * 47 + 44], 0xFF123456u);
    // Alpha 0x80 red over black gives 128, with one step allowed for rounding.
    EXPECT_NEAR(double((px[32 * 47 + 45] >> 16) & 0xFF), 128.0, 1.0);
    EXPECT_EQ(px[32 * 47 + 46], BLACK) << "alpha 0 leaves the canvas";
}

TEST(Canvas, ScaledBitmapsAverageDownAndClipToTheCanvas)
{
    // 2 × 2 blocks of four colours, drawn at half size: one pixel per block.
    const std::uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    auto blocks = TestBitmaps::Make(4, 4, BITMAP_PIXEL_FORMAT_ARGB8888,
                                    [&](int x, int y) { return colours[(y / 2) * 2 + x / 2]; });
    auto canvas = makeCanvas(47, 33);
    ASSERT_EQ(canvas->DrawBitmap(Rectangle(1, 1, 2, 2), *blocks), 0u);
    // A source area: the lower right block stretched over 3 × 3.
    ASSERT_EQ(canvas->DrawBitmap(Rectangle(10, 10, 3, 3), *blocks, Rectangle(2, 2, 2, 2)), 0u);
    const auto px = Pixels(*canvas);
    // Each target pixel averages four equal source pixels, so the colours must come out exact,
    // with no bleeding from neighbouring blocks.
    EXPECT_EQ(px[1 * 47 + 1], colours[0]);
    EXPECT_EQ(px[1 * 47 + 2], colours[1]);
    EXPECT_EQ(px[2 * 47 + 1], colours[2]);
    EXPECT_EQ(px[2 * 47 + 2], colours[3]);
    for (int y = 10; y < 13; ++y)
        for (int x = 10; x < 13; ++x) EXPECT_EQ(px[y * 47 + x], colours[3]);
    // The pixel diagonally past the 3 x 3 target, which must not be touched.
    EXPECT_EQ(px[13 * 47 + 13], BLACK);

    // Drawn partly off the canvas, the visible part is what a larger canvas shows there.
    auto picture = TestBitmaps::Make(47, 33, BITMAP_PIXEL_FORMAT_RGB565, [](int x, int y) {
        // Packs 5 bits of red, 6 of green and 5 of blue. The channels change with x and y, so a
        // shift by a pixel shows up.
        return std::uint32_t((x * 5 & 31) << 11 | (y * 7 & 63) << 5 | ((x + y) & 31));
    });
    auto small = makeCanvas(47, 33);
    auto large = makeCanvas(130, 90);
    // With the target starting at (-30, -20), this canvas shows target columns 30..76 and rows
    // 20..52, the window cut from the large canvas below. Clipping must not change which source
    // pixels are sampled.
    ASSERT_EQ(small->DrawBitmap(Rectangle(-30, -20, 100, 70), *picture, Rectangle(3, 2, 40, 29)),
              0u);
    ASSERT_EQ(large->DrawBitmap(Rectangle(0, 0, 100, 70), *picture, Rectangle(3, 2, 40, 29)), 0u);
    const auto s = Pixels(*small), l = Pixels(*large);
    std::vector<std::uint32_t> window;
    for (int y = 20; y < 53; ++y)
        for (int x = 30; x < 77; ++x) window.push_back(l[y * 130 + x]);
    EXPECT_SAME_PIXELS(window.data(), s.data(), 47, 33, 32);

    // Source columns 2..4 run past the 4-pixel-wide bitmap. A source area is refused where a
    // target area would be clipped.
    EXPECT_EQ(canvas->DrawBitmap(Rectangle(0, 0, 5, 5), *blocks, Rectangle(2, 2, 3, 1)),
              E_INVALID_ARG);
    Bitmap empty;
    EXPECT_EQ(canvas->DrawBitmap(Point(0, 0), empty), E_INVALID_STATE);
}

TEST(Canvas, BitmapsMadeFromACanvasCopyItsArea)
{
    Canvas canvas;
    ASSERT_EQ(canvas.Construct(Rectangle(5, 5, 47, 33)), 0u);
    canvas.FillRectangle(Color::COLOR_RED, Rectangle(10, 10, 3, 2));
    Bitmap copy;
    // The area is in canvas coordinates. Red starts at (10, 10) and the copy at (9, 9), so red
    // begins at (1, 1) in the copy.
    ASSERT_EQ(copy.Construct(canvas, Rectangle(9, 9, 5, 4)), 0u);
    EXPECT_EQ(copy.GetPixelColorFormat(), BITMAP_PIXEL_FORMAT_ARGB8888);
    const auto px = TestBitmaps::Words(copy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool red = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(px[y * 5 + x], red ? 0xFFFF0000u : BLACK) << x << "," << y;
        }
    // The canvas covers 5..51 by 5..37. The first area starts one column too far left, the second
    // ends at column 52, and the third overruns both right and bottom.
    for (const Rectangle& outside :
         {Rectangle(4, 5, 5, 5), Rectangle(5, 5, 48, 1), Rectangle(40, 30, 20, 20)}) {
        Bitmap b;
        EXPECT_EQ(b.Construct(canvas, outside), E_OUT_OF_RANGE);
        // A failed Construct leaves the bitmap without a size.
        EXPECT_EQ(b.GetWidth(), 0);
    }
}

TEST(Canvas, ABackendAtTwiceTheScaleKeepsCoordinatesLogical)
{
    Canvas canvas;
    auto backend = std::make_unique<DoubleScaleBackend>(Rectangle(0, 0, 47, 33));
    // Taken before the move: only the pointer changes hands, so the reference stays good as long
    // as the canvas keeps the backend.
    QImage& image = backend->GetImage();
    ASSERT_EQ(canvas.Construct(std::move(backend)), 0u);
    EXPECT_EQ(canvas.GetBounds(), Rectangle(0, 0, 47, 33));
    canvas.FillRectangle(Color::COLOR_RED, Rectangle(1, 1, 3, 2));
    canvas.SetForegroundColor(Color::COLOR_WHITE);
    canvas.DrawLine(Point(10, 20), Point(30, 20));
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 94; ++x) {
            // Logical 1..3 by 1..2 doubles to physical 2..7 by 2..5.
            const bool red = x >= 2 && x < 8 && y >= 2 && y < 6;
            if (red) {
                EXPECT_EQ(image.pixel(x, y), 0xFFFF0000u) << x << "," << y;
            } else if (y < 30) {
                // Only rows above 30 are checked for black, because the line at logical row 20
                // fills physical rows 40 and 41.
                EXPECT_EQ(image.pixel(x, y), BLACK) << x << "," << y;
            }
        }
    EXPECT_EQ(image.pixel(20, 40), WHITE);
    EXPECT_EQ(image.pixel(21, 41), WHITE) << "a logical pixel is two physical ones wide";

    // Read back at logical size: whole 2 × 2 blocks keep their colour exactly.
    Bitmap logical;
    ASSERT_EQ(logical.Construct(canvas, Rectangle(0, 0, 47, 33)), 0u);
    EXPECT_EQ(logical.GetWidth(), 47);
    const auto px = TestBitmaps::Words(logical);
    // The first and last red pixels, (1, 1) and (3, 2). The one below the last, (3, 3), is black.
    EXPECT_EQ(px[1 * 47 + 1], 0xFFFF0000u);
    EXPECT_EQ(px[2 * 47 + 3], 0xFFFF0000u);
    EXPECT_EQ(px[3 * 47 + 3], BLACK);
    EXPECT_EQ(px[20 * 47 + 15], WHITE);
    EXPECT_EQ(Pixels(canvas), px) << "the lock gives the same logical pixels";
    Color c;
    EXPECT_EQ(canvas.GetPixel(Point(3, 2), c), 0u);
    EXPECT_EQ(c, Color::COLOR_RED);

    // A bitmap drawn at its logical size is resampled to the physical one.
    auto dot =
        TestBitmaps::Make(2, 1, BITMAP_PIXEL_FORMAT_ARGB8888, [](int, int) { return 0xFF00FF00u; });
    ASSERT_EQ(canvas.DrawBitmap(Point(40, 30), *dot), 0u);
    // Logical (40, 30) with size 2 x 1 becomes physical columns 80..83 and rows 60..61.
    for (int y = 60; y < 62; ++y)
        for (int x = 80; x < 84; ++x) EXPECT_EQ(image.pixel(x, y), 0xFF00FF00u);
}
