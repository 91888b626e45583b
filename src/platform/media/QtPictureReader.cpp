#include "platform/media/QtPictureReader.h"

#include "platform/media/DecodeWarning.h"
#include "platform/media/DecodedBitmap.h"
#include "platform/media/PixelOps.h"
#include "platform/media/QtCodecs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace Osp::Media {

namespace {

struct QtFormat
{
    ImageFormat format;
    const char* name;
};

constexpr QtFormat kQtFormats[] = {
    {IMG_FORMAT_PNG, "png"},
    {IMG_FORMAT_BMP, "bmp"},
};

// Qt may hold a picture at up to 8 bytes per pixel (16-bit channels) while it reads.
constexpr std::int64_t kQtBytesPerPixel = 8;
constexpr std::int64_t kMegabyte = 1024 * 1024;

const char* QtNameOf(ImageFormat format)
{
    for (const QtFormat& f : kQtFormats)
        if (f.format == format) return f.name;
    return nullptr;
}

// libpng takes a chunk's declared length at its word: it allocates and clears a buffer that
// long before reading the chunk (up to 2 GiB, for a file of a few kilobytes). So every chunk
// up to the end chunk but the picture data, which libpng streams, must fit into what the file
// holds after its header. A file cut short inside its picture data passes, and decodes with a
// warning.
bool PngChunksFitTheFile(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const std::int64_t size = st.st_size;
    std::int64_t at = 8; // past the signature
    unsigned char header[8];
    while (at + 8 <= size && pread(fd, header, 8, off_t(at)) == 8) {
        const std::int64_t length =
            std::int64_t(header[0]) << 24 | header[1] << 16 | header[2] << 8 | header[3];
        if (std::memcmp(header + 4, "IEND", 4) == 0) break; // libpng reads no further
        if (std::memcmp(header + 4, "IDAT", 4) != 0 && length > size - (at + 8)) return false;
        at += 12 + length; // length, type, data and CRC
    }
    return true;
}

// The module and the format's name for a file that may be read: none for a PNG whose chunks
// do not fit the file, for another format or without the module.
const VerbeloQtCodecs* ReadableBy(int fd, ImageFormat format, const char*& name)
{
    name = QtNameOf(format);
    if (!name || (format == IMG_FORMAT_PNG && !PngChunksFitTheFile(fd))) return nullptr;
    return QtCodecs();
}

Graphics::Bitmap* Fail(Base::result r)
{
    Base::SetLastResult(r);
    return nullptr;
}

struct Decoded
{
    Graphics::Dimension box;
    Graphics::Dimension fit;
    Graphics::BitmapPixelFormat pixelFormat;
    Graphics::Bitmap* bitmap = nullptr;
    bool taken = false; // the module handed the pixels on
    std::string warning;
};

// The picture's declared size against the layer's limits: refused over the pixel cap
// (E_OUT_OF_MEMORY) or the byte limit (which sets the result itself).
int Limit(void* context, int width, int height)
{
    auto& d = *static_cast<Decoded*>(context);
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels > DecodeLimits::Current().maxPixels) {
        Base::SetLastResult(Base::E_OUT_OF_MEMORY);
        return -1;
    }
    if (!WithinByteLimit(width, height, 4)) return -1;
    const Graphics::Dimension stored(width, height);
    d.fit = d.box.width > 0 ? FitIntoBox(stored, d.box) : stored;
    const std::int64_t megabytes = (pixels * kQtBytesPerPixel + kMegabyte - 1) / kMegabyte;
    return int(std::min<std::int64_t>(megabytes, INT_MAX));
}

bool Accept(void* context, const std::uint32_t* pixels, int width, int height, const char* warning)
{
    auto& d = *static_cast<Decoded*>(context);
    d.taken = true;
    d.bitmap = BitmapFromPixels(PixelView{pixels, width, height}, d.fit, 1, d.pixelFormat);
    d.warning = warning;
    return d.bitmap != nullptr;
}

} // namespace

Base::result ReadQtPictureSize(int fd, ImageFormat format, Graphics::Dimension& size)
{
    const char* name = nullptr;
    const VerbeloQtCodecs* codecs = ReadableBy(fd, format, name);
    int w = 0, h = 0;
    if (!codecs || codecs->readSize(fd, name, &w, &h) != VERBELO_QT_OK) return Base::E_INVALID_DATA;
    size = Graphics::Dimension(w, h);
    return Base::E_SUCCESS;
}

Graphics::Bitmap* DecodeQtPicture(int fd, ImageFormat format, const Graphics::Dimension& box,
                                  Graphics::BitmapPixelFormat pixelFormat)
{
    SetLastDecodeWarning(std::string());
    const char* name = nullptr;
    const VerbeloQtCodecs* codecs = ReadableBy(fd, format, name);
    if (!codecs) return Fail(Base::E_INVALID_DATA);
    Decoded d;
    d.box = box;
    d.pixelFormat = pixelFormat;
    const int status = codecs->decode(fd, name, &d, Limit, Accept);
    if (status == VERBELO_QT_INVALID_DATA) return Fail(Base::E_INVALID_DATA);
    if (status == VERBELO_QT_REFUSED) return nullptr; // the limit said why
    // A bitmap that could not be made has said why; a picture Qt could not convert has not.
    if (!d.bitmap) return d.taken ? nullptr : Fail(Base::E_OUT_OF_MEMORY);
    SetLastDecodeWarning(d.warning);
    return d.bitmap;
}

} // namespace Osp::Media
