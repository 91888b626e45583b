// Decoding as the program does it: the picture is a file, and the kind is found by content.
#include "EntrySupport.h"
#include "FuzzEntries.h"

#include "platform/media/Image.h"
#include "platform/media/PictureInfo.h"

#include <memory>

namespace VerbeloFuzz {

namespace {

using Osp::Graphics::Bitmap;
using Osp::Graphics::BitmapPixelFormat;
using Osp::Graphics::Dimension;
using Osp::Media::ImageFormat;

constexpr BitmapPixelFormat kPixelFormats[] = {Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888,
                                               Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565};

// From 1 × 1 to 300 × 300, both sides odd and even, larger and smaller than the picture.
Dimension BoxFor(std::size_t size)
{
    return Dimension(int(1 + size % 300), int(1 + size / 3 % 300));
}

// The size a full decode must have: the header's, turned for an upright ARGB8888 decode when
// the EXIF orientation swaps the sides.
Dimension Expected(const Osp::Media::PictureInfo& info, BitmapPixelFormat format)
{
    const bool swaps =
        format == Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 && info.exif.orientation >= 5;
    return swaps ? Dimension(info.size.height, info.size.width) : info.size;
}

std::string DescribeSize(const char* what, const Bitmap& b, const Dimension& d)
{
    return std::string(what) + ": " + std::to_string(b.GetWidth()) + " x " +
           std::to_string(b.GetHeight()) + " against " + std::to_string(d.width) + " x " +
           std::to_string(d.height);
}

std::string Decode(Bytes input, ImageFormat kind)
{
    UseQuickDecodeLimits();
    const std::string file = WriteScratchFile("picture", input);
    const Osp::Base::String path(file.c_str());
    const Osp::Media::Image image;
    if (image.GetImageFormat(path) != kind) return "";
    Osp::Media::PictureInfo info;
    const bool known = !Osp::Base::IsFailed(Osp::Media::ReadPictureInfo(path, info));
    const Dimension box = BoxFor(input.size());
    for (const BitmapPixelFormat format : kPixelFormats) {
        const std::unique_ptr<Bitmap> full(image.DecodeN(path, format));
        if (full && !known) return "decoded a picture whose header cannot be read";
        const Dimension expected = Expected(info, format);
        if (full && (full->GetWidth() != expected.width || full->GetHeight() != expected.height))
            return DescribeSize("full decode not of the declared size", *full, expected);
        const std::unique_ptr<Bitmap> fitted(image.DecodeN(path, format, box.width, box.height));
        if (fitted && (fitted->GetWidth() < 1 || fitted->GetHeight() < 1 ||
                       fitted->GetWidth() > box.width || fitted->GetHeight() > box.height))
            return DescribeSize("decode does not fit its box", *fitted, box);
    }
    return "";
}

} // namespace

std::string DecodeJpeg(Bytes input)
{
    return Decode(input, Osp::Media::IMG_FORMAT_JPG);
}

std::string DecodePng(Bytes input)
{
    return Decode(input, Osp::Media::IMG_FORMAT_PNG);
}

std::string DecodeBmp(Bytes input)
{
    return Decode(input, Osp::Media::IMG_FORMAT_BMP);
}

} // namespace VerbeloFuzz
