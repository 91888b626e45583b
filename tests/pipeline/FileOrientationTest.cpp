/*
 * Checks toFileOrientation, which carries an entry made on the turned or mirrored picture back to
 * the file's own coordinates. One test compares fixed entries with known results. The other uses
 * shownPixel as an independent forward mapping and compares crops pixel by pixel.
 */
#include "pipeline/FileOrientation.h"

#include <gtest/gtest.h>

using namespace LuFunctions;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;

namespace {

using RF = LuStdSettings::LuRotateFlip;

// Where the file's pixel (fx, fy) shows in state `state`, the file being W × H: the worker
// mirrors left-right, then top-bottom, then turns.
void shownPixel(RF state, int W, int H, int fx, int fy, int& sx, int& sy)
{
    int x = fx, y = fy;
    if (state & LuStdSettings::RF_FLIP_H) x = W - 1 - x;
    if (state & LuStdSettings::RF_FLIP_V) y = H - 1 - y;
    if (state & LuStdSettings::RF_ROTATE_CW) {
        // In a 7 × 5 file, a clockwise turn sends pixel (0, 0) to (4, 0), the top right corner.
        sx = H - 1 - y;
        sy = x;
    } else if (state & LuStdSettings::RF_ROTATE_CCW) {
        sx = y;
        sy = W - 1 - x;
    } else {
        sx = x;
        sy = y;
    }
}

} // namespace

TEST(FileOrientation, EntriesMadeOnTheShownPictureLandOnTheFile)
{
    struct Case
    {
        RF state;
        Dimension shown;
        Rectangle entry;
        Rectangle inFile;
    };
    // For RF(4) the shown x range 10..109 becomes file y 479 - 109 = 370 up to 469, and shown y
    // becomes file x, giving {20, 370, 50, 100}. A scale entry holds a size in x and y, so a turn
    // only swaps them.
    const Case cases[] = {
        {RF(0), {640, 480}, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {RF(1), {640, 480}, {10, 20, 100, 50}, {530, 20, 100, 50}},
        {RF(4), {480, 640}, {10, 20, 100, 50}, {20, 370, 50, 100}},
        {RF(8), {480, 640}, {300, 200, NR_SCALE, NR_SCALE}, {200, 300, NR_SCALE, NR_SCALE}},
        {RF(3), {640, 480}, {300, 200, NR_SCALE, NR_SCALE}, {300, 200, NR_SCALE, NR_SCALE}},
        {RF(9), {480, 640}, {0, 0, NR_EDGES, NR_EDGES}, {0, 0, NR_EDGES, NR_EDGES}},
        {RF(12), {640, 480}, {10, 20, 100, 50}, {10, 20, 100, 50}}, // never a state
    };
    for (const Case& c : cases) {
        const Rectangle r = toFileOrientation(c.entry, c.state, c.shown);
        EXPECT_EQ(r, c.inFile) << int(c.state) << ": " << r.x << "," << r.y << "," << r.width << ","
                               << r.height;
    }
}

TEST(FileOrientation, ACropInFileShowsAsTheCropMadeOnTheScreenInEveryState)
{
    // A 7 × 5 file; every crop of the shown picture, converted, covers exactly the file pixels
    // that show inside it.
    const int W = 7, H = 5;
    // 6 is left out because a top-bottom flip with a clockwise turn shows the same picture as 9.
    for (int s : {0, 1, 2, 3, 4, 5, 8, 9}) {
        const RF state = RF(s);
        const Dimension shown = shownSize(Dimension(W, H), state);
        // Fits both shown shapes, 7 × 5 and 5 × 7.
        const Rectangle crop(1, 2, 3, 2);
        const Rectangle f = toFileOrientation(crop, state, shown);
        for (int fy = 0; fy < H; ++fy) {
            for (int fx = 0; fx < W; ++fx) {
                int sx = 0, sy = 0;
                shownPixel(state, W, H, fx, fy, sx, sy);
                const bool inCrop = sx >= crop.x && sx < crop.x + crop.width && sy >= crop.y &&
                                    sy < crop.y + crop.height;
                const bool inFile =
                    fx >= f.x && fx < f.x + f.width && fy >= f.y && fy < f.y + f.height;
                EXPECT_EQ(inCrop, inFile) << "state " << s << " pixel " << fx << "," << fy;
            }
        }
    }
}
