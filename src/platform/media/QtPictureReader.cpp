#include "platform/media/QtPictureReader.h"

#include "platform/media/DecodeWarning.h"
#include "platform/media/DecodedBitmap.h"
#include "platform/media/PixelOps.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstring>
#include <mutex>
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

// Qt hands libpng's warnings and errors to its message handler, which prints them on standard
// error. While a decode runs on a thread, that thread's messages are kept instead; the first is
// the decode's warning. Every other message goes on to the handler that was there before.
thread_local std::string* tKeptMessage = nullptr;
std::atomic<QtMessageHandler> gPassOn{nullptr};

void KeepOrPassOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (tKeptMessage) {
        if (tKeptMessage->empty()) *tKeptMessage = text.toStdString();
        return;
    }
    if (QtMessageHandler next = gPassOn.load()) next(type, context, text);
}

class MessageCapture
{
public:
    MessageCapture()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { gPassOn = qInstallMessageHandler(KeepOrPassOn); });
        tKeptMessage = &mText;
    }
    ~MessageCapture() { tKeptMessage = nullptr; }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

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

// A reader over the open file that uses only the named format's handler.
class Reader
{
public:
    Reader(int fd, ImageFormat format)
    {
        const char* name = QtNameOf(format);
        if (format == IMG_FORMAT_PNG && !PngChunksFitTheFile(fd)) return;
        if (!name || !mFile.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return;
        mReader.setDevice(&mFile);
        mReader.setFormat(name);
        mReader.setAutoDetectImageFormat(false);
        mReader.setDecideFormatFromContent(false);
        mReader.setAllocationLimit(1); // raised once the declared size has been checked
        mOpen = true;
    }

    Base::result Size(Graphics::Dimension& size)
    {
        if (!mOpen) return Base::E_INVALID_DATA;
        QSize s = mReader.size();
        if (!s.isValid() || s.isEmpty()) return Base::E_INVALID_DATA;
        size = Graphics::Dimension(s.width(), s.height());
        return Base::E_SUCCESS;
    }

    QImageReader& Get() { return mReader; }

private:
    QFile mFile;
    QImageReader mReader;
    bool mOpen = false;
};

Graphics::Bitmap* Fail(Base::result r)
{
    Base::SetLastResult(r);
    return nullptr;
}

} // namespace

Base::result ReadQtPictureSize(int fd, ImageFormat format, Graphics::Dimension& size)
{
    const MessageCapture quiet;
    Reader reader(fd, format);
    return reader.Size(size);
}

Graphics::Bitmap* DecodeQtPicture(int fd, ImageFormat format, const Graphics::Dimension& box,
                                  Graphics::BitmapPixelFormat pixelFormat)
{
    SetLastDecodeWarning(std::string());
    const MessageCapture capture;
    Reader reader(fd, format);
    Graphics::Dimension stored;
    Base::result r = reader.Size(stored);
    if (Base::IsFailed(r)) return Fail(r);
    const std::int64_t pixels = std::int64_t(stored.width) * stored.height;
    if (pixels > DecodeLimits::Current().maxPixels) return Fail(Base::E_OUT_OF_MEMORY);
    if (!WithinByteLimit(stored.width, stored.height, 4)) return nullptr;
    const std::int64_t megabytes = (pixels * kQtBytesPerPixel + kMegabyte - 1) / kMegabyte;
    reader.Get().setAllocationLimit(static_cast<int>(std::min<std::int64_t>(megabytes, INT_MAX)));

    QImage image;
    if (!reader.Get().read(&image)) return Fail(Base::E_INVALID_DATA);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return Fail(Base::E_OUT_OF_MEMORY);
    if (image.width() != stored.width || image.height() != stored.height)
        return Fail(Base::E_INVALID_DATA);
    assert(image.bytesPerLine() == qsizetype(image.width()) * 4);
    PixelView view{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                   image.height()};
    Graphics::Dimension fit = box.width > 0 ? FitIntoBox(stored, box) : stored;
    Graphics::Bitmap* bitmap = BitmapFromPixels(view, fit, 1, pixelFormat);
    if (bitmap) SetLastDecodeWarning(capture.Text());
    return bitmap;
}

} // namespace Osp::Media
