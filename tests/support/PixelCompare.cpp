/*
 * Compares two pixel arrays with one memcmp and looks closer only when that fails. Same then walks
 * to the first unequal pixel, has both arrays saved as pictures, and builds the failure text from
 * that pixel's position and values.
 */
#include "support/PixelCompare.h"

#include <QImage>

#include <cstring>
#include <filesystem>

namespace PixelCompare {

namespace {

std::uint32_t at(const void* p, int index, int bpp)
{
    if (bpp == 16) return static_cast<const std::uint16_t*>(p)[index];
    return static_cast<const std::uint32_t*>(p)[index];
}

void save(const void* pixels, int w, int h, int bpp, const std::string& file)
{
    // The row length is given because QImage otherwise expects rows padded to four bytes: three
    // 16-bit pixels take 6 bytes here, not 8.
    QImage img(static_cast<const uchar*>(pixels), w, h, w * (bpp / 8),
               bpp == 16 ? QImage::Format_RGB16 : QImage::Format_ARGB32);
    img.save(QString::fromStdString(file));
}

} // namespace

testing::AssertionResult Same(const void* expected, const void* actual, int width, int height,
                              int bitsPerPixel, const std::string& name)
{
    const int n = width * height;
    if (n <= 0) return testing::AssertionSuccess();
    if (std::memcmp(expected, actual, std::size_t(n) * std::size_t(bitsPerPixel / 8)) == 0)
        return testing::AssertionSuccess();
    // The search needs no bound, since memcmp has already found a difference. With width 10, index
    // 23 is reported as (3, 2).
    int i = 0;
    while (at(expected, i, bitsPerPixel) == at(actual, i, bitsPerPixel)) ++i;
    std::string dir = (std::filesystem::temp_directory_path() / "verbelo-failed").string();
    std::filesystem::create_directories(dir);
    std::string base = dir + "/" + name;
    save(expected, width, height, bitsPerPixel, base + "-expected.png");
    save(actual, width, height, bitsPerPixel, base + "-actual.png");
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "%s %dx%d differs first at (%d, %d): expected 0x%0*X, got 0x%0*X",
                  bitsPerPixel == 16 ? "RGB565" : "ARGB8888", width, height, i % width, i / width,
                  bitsPerPixel / 4, at(expected, i, bitsPerPixel), bitsPerPixel / 4,
                  at(actual, i, bitsPerPixel));
    return testing::AssertionFailure() << buf << "; pictures in " << base << "-*.png";
}

} // namespace PixelCompare
