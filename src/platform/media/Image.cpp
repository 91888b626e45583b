/*
 * Decoding and encoding of picture files for Image. Both DecodeN overloads run through one path
 * that checks the pixel format, opens the file, probes its bytes and looks the kind up in a table
 * of decoders. Both encoders first build the complete file in memory, then hand it to a writer
 * that either targets one path or moves on to further names. Each of these operations leaves its
 * outcome in the last result as well as in what it returns.
 */
#include "platform/media/Image.h"

#include "platform/io/VirtualFolders.h"
#include "platform/media/FormatProbe.h"
#include "platform/media/JpegDecoder.h"
#include "platform/media/JpegMetadata.h"
#include "platform/media/PictureEncoder.h"
#include "platform/media/PictureFile.h"
#include "platform/media/QtPictureReader.h"
#include "platform/media/SafeWrite.h"

#include <vector>

namespace Osp::Media {

namespace {

Graphics::Bitmap* Fail(Base::result r)
{
    Base::SetLastResult(r);
    return nullptr;
}

Graphics::Bitmap* DecodeJpegFile(PictureFile& file, ImageFormat, const Graphics::Dimension& box,
                                 Graphics::BitmapPixelFormat format)
{
    std::FILE* stream = file.Stream();
    if (!stream) return Fail(Base::E_IO);
    // The `true` asks for upright output, which DecodeJpeg applies to ARGB8888 only, so RGB565
    // needs no separate case here.
    return DecodeJpeg(JpegInput{stream}, JpegRequest{format, box, true});
}

Graphics::Bitmap* DecodeQtFile(PictureFile& file, ImageFormat kind, const Graphics::Dimension& box,
                               Graphics::BitmapPixelFormat format)
{
    return DecodeQtPicture(file.Descriptor(), kind, box, format);
}

// One row of the lookup in Decode. The functions share a signature, so a decoder that serves one
// kind ignores the kind it is given, while DecodeQtFile needs it to tell PNG from BMP.
struct Decoder
{
    ImageFormat kind;
    Graphics::Bitmap* (*decode)(PictureFile&, ImageFormat, const Graphics::Dimension&,
                                Graphics::BitmapPixelFormat);
};

// GIF is recognised by the probe but has no decoder.
constexpr Decoder kDecoders[] = {
    {IMG_FORMAT_JPG, DecodeJpegFile},
    {IMG_FORMAT_PNG, DecodeQtFile},
    {IMG_FORMAT_BMP, DecodeQtFile},
};

bool IsPixelFormat(Graphics::BitmapPixelFormat format)
{
    return format == Graphics::BITMAP_PIXEL_FORMAT_RGB565 ||
           format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
}

Graphics::Bitmap* Decode(const Base::String& path, Graphics::BitmapPixelFormat format,
                         const Graphics::Dimension& box)
{
    // Checked before the file is touched, so a bad format gives E_INVALID_ARG even when the path
    // does not exist.
    if (!IsPixelFormat(format)) return Fail(Base::E_INVALID_ARG);
    PictureFile file;
    Base::result r = file.Open(path);
    if (Base::IsFailed(r)) return Fail(r);
    ImageFormat kind = ProbeFormat(file);
    // A kind without a row, GIF as well as IMG_FORMAT_NONE, falls out of the loop and ends as
    // E_UNSUPPORTED_FORMAT.
    for (const Decoder& d : kDecoders)
        if (d.kind == kind) return d.decode(file, kind, box, format);
    return Fail(Base::E_UNSUPPORTED_FORMAT);
}

} // namespace

DecodeLimits& DecodeLimits::Current()
{
    // Initialised once, on first use, even when several threads arrive together. The caller gets
    // the object itself, so a change applies to later decodes throughout the process.
    static DecodeLimits limits;
    return limits;
}

Base::result Image::Construct()
{
    return Base::E_SUCCESS;
}

ImageFormat Image::GetImageFormat(const Base::String& path) const
{
    PictureFile file;
    Base::result r = file.Open(path);
    ImageFormat kind = Base::IsFailed(r) ? IMG_FORMAT_NONE : ProbeFormat(file);
    // A failed open keeps its own result; only a file that opened and matched nothing becomes
    // E_UNSUPPORTED_FORMAT. GIF is returned with success here although DecodeN refuses it.
    if (!Base::IsFailed(r) && kind == IMG_FORMAT_NONE) r = Base::E_UNSUPPORTED_FORMAT;
    Base::SetLastResult(r);
    return kind;
}

Graphics::Bitmap* Image::DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format) const
{
    return Decode(path, format, Graphics::Dimension(0, 0));
}

Graphics::Bitmap* Image::DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format,
                                 int boxWidth, int boxHeight) const
{
    // A zero box means full size further down, so a request for 0 × 100 must stop here or it would
    // decode the whole picture unscaled.
    if (boxWidth <= 0 || boxHeight <= 0) return Fail(Base::E_INVALID_ARG);
    return Decode(path, format, Graphics::Dimension(boxWidth, boxHeight));
}

namespace {

// A file's bytes: the encoded picture, or for a JPEG with metadata, the picture with it.
struct EncodedFile
{
    // An empty `withMetadata` means that `picture` alone is the file. Data() and Size() must make
    // the same choice, or a pointer would be paired with the other buffer's length.
    EncodedPicture picture;
    std::vector<unsigned char> withMetadata;

    const unsigned char* Data() const
    {
        return withMetadata.empty() ? picture.Data() : withMetadata.data();
    }
    std::size_t Size() const { return withMetadata.empty() ? picture.Size() : withMetadata.size(); }
};

// The whole file for `path` and its real path: the metadata is read and joined before anything
// is written, so that the file is published complete or not at all.
Base::result EncodeFor(const Graphics::Bitmap& bitmap, ImageFormat format, const Base::String& path,
                       const Base::String& metadataFrom, std::string& real, EncodedFile& encoded)
{
    // The path is resolved first, so one that cannot be mapped costs no encoding.
    Base::result r = Io::VirtualFolders::ToReal(path, real);
    // Locking changes only the bitmap's lock state, never its pixels.
    if (!Base::IsFailed(r))
        r = EncodePicture(const_cast<Graphics::Bitmap&>(bitmap), format, encoded.picture);
    // Only JPEG takes metadata; for PNG, `metadataFrom` is ignored without an error.
    if (Base::IsFailed(r) || format != IMG_FORMAT_JPG || metadataFrom.IsEmpty()) return r;
    const std::vector<JpegSegment> segments =
        MetadataForSave(metadataFrom, Graphics::Dimension(bitmap.GetWidth(), bitmap.GetHeight()));
    // Having nothing to carry over is no failure: the picture is saved without metadata. A failed
    // join below, in contrast, fails the save.
    if (segments.empty()) return r;
    return WithSegments(encoded.picture.Data(), encoded.picture.Size(), segments,
                        encoded.withMetadata);
}

} // namespace

Base::result Image::EncodeToFile(const Graphics::Bitmap& bitmap, ImageFormat format,
                                 const Base::String& path, bool overwrite,
                                 const Base::String& metadataFrom) const
{
    std::string real;
    EncodedFile encoded;
    // The metadata is already copied into memory when writing starts, so `metadataFrom` may name
    // the very file that is being overwritten.
    Base::result r = EncodeFor(bitmap, format, path, metadataFrom, real, encoded);
    if (!Base::IsFailed(r)) r = SafeWrite(real, encoded.Data(), encoded.Size(), overwrite);
    Base::SetLastResult(r);
    return r;
}

Base::result Image::EncodeToNewFile(const Graphics::Bitmap& bitmap, ImageFormat format,
                                    Base::String& path,
                                    const std::function<bool(Base::String&)>& next,
                                    const Base::String& metadataFrom) const
{
    std::string real;
    EncodedFile encoded;
    Base::result r = EncodeFor(bitmap, format, path, metadataFrom, real, encoded);
    // The numbering works on the program's paths; each candidate is taken to its real path.
    Base::String current = path;
    // Gives the writer its next name. Each call starts from the previous candidate, so `next` can
    // count on: a.jpg, then a1.jpg, then a2.jpg. It captures locals by reference and must not be
    // kept beyond this function.
    const NextFreeName nextReal = [&](std::string& taken) {
        Base::String candidate = current;
        std::string candidateReal;
        if (!next(candidate) ||
            Base::IsFailed(Io::VirtualFolders::ToReal(candidate, candidateReal)))
            return false;
        // Moved on only after both steps succeeded, so `current` matches the real path last handed
        // to the writer.
        current = candidate;
        taken = candidateReal;
        return true;
    };
    if (!Base::IsFailed(r)) r = SafeWriteAsNew(real, encoded.Data(), encoded.Size(), nextReal);
    // The caller's path changes only on success; if a2.jpg was the name published, `path` becomes
    // a2.jpg, and after a failure it still holds the name passed in.
    if (!Base::IsFailed(r)) path = current;
    Base::SetLastResult(r);
    return r;
}

} // namespace Osp::Media
