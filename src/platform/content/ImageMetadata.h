// What a picture file says about itself: size from the file header, EXIF orientation and
// the embedded thumbnail from the EXIF block.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace Osp::Content {

class ImageMetadata : public Base::Object
{
public:
    ImageMetadata();
    ~ImageMetadata() override;

    int GetWidth() const; // as stored, not turned by the orientation
    int GetHeight() const;
    // EXIF orientation 1..8; 0 when the file has none, or an invalid one (a value outside
    // 1..8 or not a SHORT).
    int GetOrientation() const;
    // The embedded thumbnail decoded as ARGB8888 (as stored), or null with the last result set.
    Graphics::Bitmap* GetThumbnailN() const;

private:
    friend class ContentManagerUtil;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

class ContentManagerUtil
{
public:
    // New metadata of a JPEG, PNG or BMP file, or null with the last result set.
    static ImageMetadata* GetImageMetaN(const Base::String& path);
};

} // namespace Osp::Content
