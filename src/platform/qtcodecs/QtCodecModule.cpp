// The module behind QtCodecs.h: Qt's own readers and writer, the format named by the caller
// and Qt's detection off. What the libraries say while reading never reaches standard error:
// the first message of a read is handed on with its pixels.
#include "platform/media/QtCodecs.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <mutex>
#include <string>

namespace {

// Qt hands libpng's warnings and errors to its message handler, which prints them on standard
// error. While a read runs on a thread, that thread's messages are kept instead; the first is
// the read's warning. Every other message goes on to the handler that was there before.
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
    // From the start of the file, wherever an earlier read left it.
    Reader(int fd, const char* format)
    {
        if (lseek(fd, 0, SEEK_SET) != 0) return;
        if (!mFile.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return;
        mReader.setDevice(&mFile);
        mReader.setFormat(format);
        mReader.setAutoDetectImageFormat(false);
        mReader.setDecideFormatFromContent(false);
        mReader.setAllocationLimit(1); // raised once the declared size has been checked
        mOpen = true;
    }

    bool Size(int& width, int& height)
    {
        if (!mOpen) return false;
        const QSize s = mReader.size();
        if (!s.isValid() || s.isEmpty()) return false;
        width = s.width();
        height = s.height();
        return true;
    }

    QImageReader& Get() { return mReader; }

private:
    QFile mFile;
    QImageReader mReader;
    bool mOpen = false;
};

int ReadSize(int fd, const char* format, int* width, int* height)
{
    const MessageCapture quiet;
    Reader reader(fd, format);
    return reader.Size(*width, *height) ? VERBELO_QT_OK : VERBELO_QT_INVALID_DATA;
}

int Decode(int fd, const char* format, void* context, VerbeloQtLimit limit, VerbeloQtAccept accept)
{
    const MessageCapture capture;
    Reader reader(fd, format);
    int width = 0, height = 0;
    if (!reader.Size(width, height)) return VERBELO_QT_INVALID_DATA;
    const int allocationLimitMb = limit(context, width, height);
    if (allocationLimitMb < 0) return VERBELO_QT_REFUSED;
    reader.Get().setAllocationLimit(allocationLimitMb);
    QImage image;
    if (!reader.Get().read(&image)) return VERBELO_QT_INVALID_DATA;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return VERBELO_QT_OUT_OF_MEMORY;
    if (image.width() != width || image.height() != height) return VERBELO_QT_INVALID_DATA;
    assert(image.bytesPerLine() == qsizetype(image.width()) * 4);
    return accept(context, reinterpret_cast<const std::uint32_t*>(image.constBits()), width, height,
                  capture.Text().c_str())
               ? VERBELO_QT_OK
               : VERBELO_QT_OUT_OF_MEMORY;
}

int EncodePng(const unsigned char* bgra, int width, int height, int pitch, void* context,
              VerbeloQtBytes out)
{
    const QImage image(bgra, width, height, pitch, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return VERBELO_QT_INVALID_DATA;
    out(context, bytes.constData(), std::size_t(bytes.size()));
    return VERBELO_QT_OK;
}

constexpr VerbeloQtCodecs kCodecs{ReadSize, Decode, EncodePng};

} // namespace

extern "C" __attribute__((visibility("default"))) const VerbeloQtCodecs* VerbeloQtCodecsTable()
{
    return &kCodecs;
}
