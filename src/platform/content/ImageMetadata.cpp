/*
 * Reads a picture's header data once, in GetImageMetaN, and keeps it in the metadata object, from
 * which the getters answer without opening the file again. The thumbnail is held as JPEG bytes and
 * decoded anew on each request.
 */
#include "platform/content/ImageMetadata.h"

#include "platform/media/JpegDecoder.h"
#include "platform/media/PictureInfo.h"

#include <new>

namespace Osp::Content {

struct ImageMetadata::Impl
{
    Media::PictureInfo info;
};

ImageMetadata::ImageMetadata() = default;
ImageMetadata::~ImageMetadata() = default;

int ImageMetadata::GetWidth() const
{
    // A default-constructed object holds no data, so size and orientation read as 0.
    return mImpl ? mImpl->info.size.width : 0;
}

int ImageMetadata::GetHeight() const
{
    return mImpl ? mImpl->info.size.height : 0;
}

int ImageMetadata::GetOrientation() const
{
    return mImpl ? mImpl->info.exif.orientation : 0;
}

Graphics::Bitmap* ImageMetadata::GetThumbnailN() const
{
    if (!mImpl || mImpl->info.exif.thumbnail.empty()) {
        Base::SetLastResult(Base::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    const std::vector<unsigned char>& bytes = mImpl->info.exif.thumbnail;
    Media::JpegInput input{nullptr, bytes.data(), bytes.size()};
    return Media::DecodeJpeg(input, {Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, {}, false});
}

ImageMetadata* ContentManagerUtil::GetImageMetaN(const Base::String& path)
{
    Media::PictureInfo info;
    Base::result r = Media::ReadPictureInfo(path, info);
    if (Base::IsFailed(r)) {
        Base::SetLastResult(r);
        return nullptr;
    }
    auto* metadata = new (std::nothrow) ImageMetadata;
    if (metadata) metadata->mImpl.reset(new (std::nothrow) ImageMetadata::Impl{std::move(info)});
    // Either allocation can fail by itself; deleting a null pointer is harmless, so one branch
    // covers both and no half-made object gets out.
    if (!metadata || !metadata->mImpl) {
        delete metadata;
        Base::SetLastResult(Base::E_OUT_OF_MEMORY);
        return nullptr;
    }
    Base::SetLastResult(Base::E_SUCCESS);
    return metadata;
}

} // namespace Osp::Content
