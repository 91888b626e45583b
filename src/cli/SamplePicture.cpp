#include "cli/SamplePicture.h"

#include "imaging/Bitmaps.h"

#include "platform/media/Image.h"

#include <cstdint>
#include <memory>

namespace LuCli {

using namespace Osp::Base;
using namespace Osp::Graphics;
using LuFunctions::pack8888;

namespace {

// Red across, green down, blue along the diagonal, and a bright square and a dark bar a
// quarter in from the edges.
std::uint32_t sampleAt(int x, int y, int w, int h)
{
    const int red = 255 * x / (w > 1 ? w - 1 : 1);
    const int green = 255 * y / (h > 1 ? h - 1 : 1);
    const int blue = 255 - (red + green) / 2;
    const bool square = x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2;
    const bool bar = x > w / 2 && x < 3 * w / 4 && y > h / 2 && y < h / 2 + h / 8 + 1;
    if (square) return pack8888(255, 250, 245, 230);
    if (bar) return pack8888(255, 20, 30, 40);
    return pack8888(255, std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
}

} // namespace

Bitmap* makeSamplePicture(const Dimension& size)
{
    auto picture = std::make_unique<Bitmap>();
    if (IsFailed(picture->Construct(size, BITMAP_PIXEL_FORMAT_ARGB8888))) return nullptr;
    BufferInfo info;
    if (IsFailed(picture->Lock(info))) return nullptr;
    for (int y = 0; y < info.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(info.pPixels) +
                                                     std::ptrdiff_t(y) * info.pitch);
        for (int x = 0; x < info.width; ++x) row[x] = sampleAt(x, y, info.width, info.height);
    }
    picture->Unlock();
    return picture.release();
}

result writeSampleJpeg(const String& path, const Dimension& size)
{
    std::unique_ptr<Bitmap> picture(makeSamplePicture(size));
    if (!picture) return E_OUT_OF_MEMORY;
    Osp::Media::Image image;
    const result r = image.Construct();
    if (IsFailed(r)) return r;
    return image.EncodeToFile(*picture, Osp::Media::IMG_FORMAT_JPG, path, false);
}

} // namespace LuCli
