#include "platform/media/QtPictureReader.h"

#include "platform/media/DecodeWarning.h"
#include "platform/media/DecodedBitmap.h"
#include "platform/media/PixelOps.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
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

// A reader over the open file that uses only the named format's handler.
class Reader
{
public:
    Reader(int fd, ImageFormat format)
    {
        const char* name = QtNameOf(format);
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
