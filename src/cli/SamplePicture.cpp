/*
 * Draws test pictures by formula, without any input file. Each scene is a function that computes
 * the colour of one pixel from its position and the picture's size, and a table maps scene names
 * to these functions. The picture maker looks up the scene and calls it for every pixel of a
 * locked bitmap; the JPEG writer encodes that bitmap to a file. The scenes keep no state and take
 * their texture from a coordinate hash, so the same size and name give the same pixels again.
 */
#include "cli/SamplePicture.h"

#include "imaging/Bitmaps.h"

#include "platform/media/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace LuCli {

using namespace Osp::Base;
using namespace Osp::Graphics;
using LuFunctions::pack8888;

namespace {

// A smooth pseudo-random texture in 0..255: value noise on a grid of `cell` pixels, the same
// for the same coordinates on every run.
int noiseAt(int x, int y, int cell)
{
    // Hashes a grid corner to 0..255. Unsigned arithmetic is needed, because the products are
    // meant to wrap around.
    const auto lattice = [](int i, int j) {
        std::uint32_t h = std::uint32_t(i) * 374761393u + std::uint32_t(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return int((h ^ (h >> 16)) & 0xFF);
    };
    // The four corners around the point are blended by distance. With a cell of 4, x = 5 lies in
    // column 1 at offset 1, so the left corner weighs 3 and the right one 1; dividing by 16 undoes
    // both weightings. A cell of 1 returns the corner's own value.
    const int i = x / cell, j = y / cell, fx = x % cell, fy = y % cell;
    const int top = lattice(i, j) * (cell - fx) + lattice(i + 1, j) * fx;
    const int bottom = lattice(i, j + 1) * (cell - fx) + lattice(i + 1, j + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

std::uint8_t clampByte(int v)
{
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

std::uint32_t rgb(int r, int g, int b)
{
    return pack8888(255, clampByte(r), clampByte(g), clampByte(b));
}

// Red across, green down, blue along the diagonal, and a bright square and a dark bar a
// quarter in from the edges.
std::uint32_t gradientAt(int x, int y, int w, int h)
{
    // Dividing by w - 1 makes the last column reach exactly 255; a picture one pixel wide divides
    // by 1 instead of 0.
    const int red = 255 * x / (w > 1 ? w - 1 : 1);
    const int green = 255 * y / (h > 1 ? h - 1 : 1);
    const int blue = 255 - (red + green) / 2;
    const bool square = x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2;
    const bool bar = x > w / 2 && x < 3 * w / 4 && y > h / 2 && y < h / 2 + h / 8 + 1;
    if (square) return pack8888(255, 250, 245, 230);
    if (bar) return pack8888(255, 20, 30, 40);
    return pack8888(255, std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
}

// A sky over two ranges of textured hills, a low sun and a lake that mirrors the sky.
std::uint32_t landscapeAt(int x, int y, int w, int h)
{
    const int lake = h * 4 / 5;
    // With h = 100 the lake starts at row 80, and row 90 shows what stands at row 70.
    const int sy = y < lake ? y : 2 * lake - y; // the lake mirrors what is above it
    const int dx = x - w * 7 / 10, dy = sy - h * 2 / 5, sun = h / 12;
    // The hill outlines depend on x alone, so each column has one height per range. The added 1
    // keeps the noise cell above zero in narrow pictures.
    const int far = h / 2 + (noiseAt(x, 0, w / 6 + 1) - 128) * h / 900;
    const int near = h * 3 / 5 + (noiseAt(x + 5000, 0, w / 9 + 1) - 128) * h / 500;
    int r, g, b;
    // Tested from front to back: the first match hides the rest, so the sun can sink behind a
    // hill.
    if (sy >= near) {
        const int t = noiseAt(x, sy, 5) / 4 + noiseAt(x, sy, 23) / 3;
        r = 40 + t / 2, g = 90 + t, b = 30 + t / 3;
    } else if (sy >= far) {
        const int t = noiseAt(x, sy, 9) / 5;
        r = 90 + t, g = 110 + t, b = 140 + t;
    } else if (dx * dx + dy * dy < sun * sun) {
        r = 255, g = 236, b = 180;
    } else {
        const int t = 255 * sy / (far > 1 ? far : 1);
        r = 250 - t / 2, g = 170 + t / 4, b = 120 + t / 2;
    }
    if (y >= lake) {
        // Tripling y makes the noise change faster downwards than across, which gives flat ripples
        // of -16 to 15.
        const int ripple = noiseAt(x, y * 3, 7) / 8 - 16;
        r = r * 3 / 5 + ripple, g = g * 3 / 5 + ripple, b = b * 3 / 4 + ripple + 20;
    }
    return rgb(r, g, b);
}

// Cups seen from above: shaded rings of colour on a wooden table.
std::uint32_t cupsAt(int x, int y, int w, int h)
{
    const int cell = (w < h ? w : h) / 4 + 1;
    const int cx = x % cell - cell / 2, cy = y % cell - cell / 2;
    const int d2 = cx * cx + cy * cy, outer = cell * cell * 9 / 40, inner = cell * cell * 6 / 40;
    // Neighbours in a row differ by 3 of the 6 colours, so the first row alternates 0, 3, 0, 3 and
    // the second 5, 2, 5, 2.
    const int hue = (x / cell * 3 + y / cell * 5) % 6;
    static const int colours[6][3] = {{220, 60, 70},  {60, 140, 220}, {240, 200, 60},
                                      {90, 190, 120}, {200, 90, 200}, {240, 240, 235}};
    if (d2 < outer) {
        // Squared distances avoid a square root. The inside brightens from 60 at the centre to
        // just under 200, and the rim darkens outwards.
        const int shade = d2 < inner ? 60 + 140 * d2 / (inner + 1) : 230 - 60 * d2 / outer;
        const int* c = colours[hue];
        return rgb(c[0] * shade / 255, c[1] * shade / 255, c[2] * shade / 255);
    }
    const int grain = noiseAt(x, y / 8, 3) / 4 + noiseAt(x, y, 17) / 6;
    return rgb(120 + grain, 80 + grain * 2 / 3, 50 + grain / 3);
}

// Tall houses at dusk with lit and dark windows.
std::uint32_t cityAt(int x, int y, int w, int h)
{
    const int block = w / 9 + 1;
    // Rounding x down to its block gives all columns of a house the same roof height.
    const int top = h / 5 + noiseAt(x / block * block, 7, 1) * h / 500;
    if (y < top) {
        const int t = 255 * y / (top > 1 ? top : 1);
        return rgb(30 + t / 4, 30 + t / 5, 80 + t / 2);
    }
    const int wx = x % (block / 5 + 1), wy = y % (h / 30 + 1);
    // The margins leave a frame around each window. With w = 900 the cell is 21 wide and columns 3
    // to 17 are glass; below a width of 261 or a height of 180 no window is left.
    const bool window = wx > 2 && wy > 2 && wx < block / 5 - 2 && wy < h / 30 - 2;
    // Hashing the window's cell rather than the pixel lights or darkens a whole window at once.
    const bool lit = noiseAt(x / (block / 5 + 1), y / (h / 30 + 1), 1) > 120;
    if (window) return lit ? rgb(250, 210, 120) : rgb(40, 50, 70);
    const int facade = 60 + noiseAt(x / block, 0, 1) / 4 + noiseAt(x, y, 4) / 16;
    return rgb(facade, facade * 4 / 5, facade * 3 / 4);
}

struct Scene
{
    const char* name;
    std::uint32_t (*at)(int x, int y, int w, int h);
};

const Scene SCENES[] = {
    {"gradient", gradientAt},
    {"landscape", landscapeAt},
    {"cups", cupsAt},
    {"city", cityAt},
};

} // namespace

bool isSampleScene(const char* name)
{
    for (const Scene& s : SCENES)
        if (std::string(s.name) == name) return true;
    return false;
}

Bitmap* makeSamplePicture(const Dimension& size, const char* scene)
{
    // An unknown name falls back to the gradient, so a caller that wants an error must ask
    // isSampleScene first.
    const Scene* chosen = &SCENES[0];
    for (const Scene& s : SCENES)
        if (std::string(s.name) == scene) chosen = &s;
    auto picture = std::make_unique<Bitmap>();
    if (IsFailed(picture->Construct(size, BITMAP_PIXEL_FORMAT_ARGB8888))) return nullptr;
    BufferInfo info;
    if (IsFailed(picture->Lock(info))) return nullptr;
    for (int y = 0; y < info.height; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than the width times four.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(info.pPixels) +
                                                     std::ptrdiff_t(y) * info.pitch);
        for (int x = 0; x < info.width; ++x) row[x] = chosen->at(x, y, info.width, info.height);
    }
    picture->Unlock();
    // The caller owns the bitmap from here on; on the failure paths above the smart pointer frees
    // it.
    return picture.release();
}

result writeSampleJpeg(const String& path, const Dimension& size, const char* scene)
{
    std::unique_ptr<Bitmap> picture(makeSamplePicture(size, scene));
    // Null stands for any failure to build or lock the bitmap, and all are reported as lack of
    // memory.
    if (!picture) return E_OUT_OF_MEMORY;
    Osp::Media::Image image;
    const result r = image.Construct();
    if (IsFailed(r)) return r;
    return image.EncodeToFile(*picture, Osp::Media::IMG_FORMAT_JPG, path, false);
}

} // namespace LuCli
