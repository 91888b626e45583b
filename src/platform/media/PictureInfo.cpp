/*
 * Opens a picture file, probes its kind and hands it to the reader listed for that kind. The JPEG
 * reader fills size and EXIF facts through a stdio stream; the Qt reader fills only the size, from
 * the descriptor.
 */
#include "platform/media/PictureInfo.h"

#include "platform/media/FormatProbe.h"
#include "platform/media/JpegSession.h"
#include "platform/media/PictureFile.h"
#include "platform/media/QtPictureReader.h"

namespace Osp::Media {

namespace {

Base::result ReadJpegInfo(PictureFile& file, PictureInfo& info)
{
    std::FILE* stream = file.Stream();
    if (!stream) return Base::E_IO;
    JpegSession session(DecodeLimits::Current());
    if (!session.Open(JpegInput{stream})) return session.Failure();
    info.size = Graphics::Dimension(session.Width(), session.Height());
    info.exif = ReadExif(session.Exif(), session.ExifSize(), true);
    return Base::E_SUCCESS;
}

// Reads info.format, so the probe's answer must be stored before this runs.
Base::result ReadQtInfo(PictureFile& file, PictureInfo& info)
{
    return ReadQtPictureSize(file.Descriptor(), info.format, info.size);
}

struct InfoReader
{
    ImageFormat format;
    Base::result (*read)(PictureFile&, PictureInfo&);
};

constexpr InfoReader kInfoReaders[] = {
    {IMG_FORMAT_JPG, ReadJpegInfo},
    {IMG_FORMAT_PNG, ReadQtInfo},
    {IMG_FORMAT_BMP, ReadQtInfo},
};

} // namespace

Base::result ReadPictureInfo(const Base::String& path, PictureInfo& info)
{
    PictureFile file;
    Base::result r = file.Open(path);
    if (Base::IsFailed(r)) return r;
    // Cleared only once the file is open: a failed Open leaves the caller's info as it was, while
    // later failures leave the probed format in it.
    info = PictureInfo{};
    info.format = ProbeFormat(file);
    for (const InfoReader& reader : kInfoReaders)
        if (reader.format == info.format) return reader.read(file, info);
    return Base::E_UNSUPPORTED_FORMAT;
}

} // namespace Osp::Media
