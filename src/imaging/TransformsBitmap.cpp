/*
 * Applies the raw flips and quarter turns to bitmaps and uses them to bring a picture upright by
 * its orientation number. The bitmap functions choose a pixel word size from the bits per pixel
 * and hand the locked pixels to the templates. The orientation helpers own the picture they are
 * given: mirrors and the half turn work in place, while a quarter turn builds a new bitmap and
 * deletes the old one. A table maps the orientation number to one of these helpers, and a null
 * from a helper means the picture is already gone.
 */
#include "imaging/BitmapFrame.h"
#include "imaging/Transforms.h"
#include "platform/content/ImageMetadata.h"

#include <cstdint>

using namespace Osp::Graphics;
using Osp::Base::E_INVALID_ARG;
using Osp::Base::E_SUCCESS;
using Osp::Base::GetLastResult;
using Osp::Base::IsFailed;
using Osp::Base::result;
using Osp::Base::SetLastResult;

namespace LuFunctions {

namespace {

// A turned copy of a picture, given the source size; the turns keep the pixel word.
template <typename T>
void turnPixels(const Dimension& sourceSize, const void* source, void* destination,
                bool counterClockwise)
{
    // The turn routines take the turned size: a 640 × 480 source is passed as 480 × 640.
    const Dimension turned(sourceSize.height, sourceSize.width);
    const T* s = static_cast<const T*>(source);
    T* d = static_cast<T*>(destination);
    if (counterClockwise)
        rotate90degCCW(turned, s, d);
    else
        rotate90degCW(turned, s, d);
}

Bitmap* turnQuarter(Bitmap* picture, bool counterClockwise)
{
    Bitmap* turned = rotateBmp90deg(*picture, counterClockwise);
    // The old picture goes whether or not the turn worked, so a null result leaves the caller
    // nothing to free.
    delete picture;
    return turned;
}

Bitmap* turnClockwise(Bitmap* picture)
{
    return turnQuarter(picture, false);
}

Bitmap* turnCounterClockwise(Bitmap* picture)
{
    return turnQuarter(picture, true);
}

Bitmap* turnHalf(Bitmap* picture)
{
    // Two mirrors make a half turn: (x, y) lands at (width - 1 - x, height - 1 - y). If the second
    // fails, the picture is already mirrored once, so it is deleted rather than returned.
    if (flipV(*picture, *picture) && flipH(*picture, *picture)) return picture;
    delete picture;
    return nullptr;
}

Bitmap* mirrorLeftRight(Bitmap* picture)
{
    if (flipH(*picture, *picture)) return picture;
    delete picture;
    return nullptr;
}

Bitmap* mirrorTopBottom(Bitmap* picture)
{
    if (flipV(*picture, *picture)) return picture;
    delete picture;
    return nullptr;
}

// Across the diagonal from the top left: a clockwise turn, mirrored.
Bitmap* transpose(Bitmap* picture)
{
    // With source height H, the turn takes (x, y) to (H - 1 - y, x) and the mirror takes that to
    // (y, x).
    Bitmap* turned = turnClockwise(picture);
    return turned ? mirrorLeftRight(turned) : nullptr;
}

// Across the other diagonal: a counter-clockwise turn, mirrored.
Bitmap* transverse(Bitmap* picture)
{
    Bitmap* turned = turnCounterClockwise(picture);
    return turned ? mirrorLeftRight(turned) : nullptr;
}

// What each EXIF orientation needs to come out upright, as the ARGB8888 decode comes out.
struct OrientationFix
{
    int orientation;
    Bitmap* (*apply)(Bitmap*);
};

// Values without a row here, such as 1, 0 or -1, mean no change.
constexpr OrientationFix kOrientationFixes[] = {
    {2, mirrorLeftRight}, {3, turnHalf},   {4, mirrorTopBottom},      {5, transpose},
    {6, turnClockwise},   {7, transverse}, {8, turnCounterClockwise},
};

} // namespace

bool flipH(Bitmap& source, Bitmap& destination)
{
    return runOnBitmapPair(
        source, destination,
        [](const Dimension& size, const std::uint16_t* s, std::uint16_t* d) {
            flipH<unsigned short>(size, s, d);
            return true;
        },
        [](const Dimension& size, const std::uint32_t* s, std::uint32_t* d) {
            flipH<unsigned int>(size, s, d);
            return true;
        });
}

bool flipV(Bitmap& source, Bitmap& destination)
{
    return runOnBitmapPair(
        source, destination,
        [](const Dimension& size, const std::uint16_t* s, std::uint16_t* d) {
            return flipV<unsigned short>(size, s, d);
        },
        [](const Dimension& size, const std::uint32_t* s, std::uint32_t* d) {
            return flipV<unsigned int>(size, s, d);
        });
}

bool rotateBmp90deg(Bitmap& source, Bitmap& destination, bool counterClockwise)
{
    // Has to come before Construct, which would otherwise run on the bitmap whose pixels are still
    // to be read.
    if (source.Equals(destination)) {
        SetLastResult(E_INVALID_ARG);
        return false;
    }
    const Dimension size(source.GetWidth(), source.GetHeight());
    result r =
        destination.Construct(Dimension(size.height, size.width), source.GetPixelColorFormat());
    if (IsFailed(r)) {
        SetLastResult(r);
        return false;
    }
    BufferInfo src;
    if (IsFailed(r = source.Lock(src, -1))) {
        SetLastResult(r);
        return false;
    }
    BufferInfo dst;
    if (IsFailed(r = destination.Lock(dst, -1))) {
        // The source is already locked here and must be released; the result is set afterwards so
        // that the lock's error is what the caller finds.
        source.Unlock();
        SetLastResult(r);
        return false;
    }
    bool ok = true;
    // The words are moved unconverted, so both depths must agree; otherwise no pixel is written
    // and the call fails, with the destination already constructed.
    if (src.bitsPerPixel == 16 && dst.bitsPerPixel == 16)
        turnPixels<unsigned short>(size, src.pPixels, dst.pPixels, counterClockwise);
    else if (src.bitsPerPixel == 32 && dst.bitsPerPixel == 32)
        turnPixels<unsigned int>(size, src.pPixels, dst.pPixels, counterClockwise);
    else
        ok = false;
    destination.Unlock();
    source.Unlock();
    SetLastResult(ok ? E_SUCCESS : E_INVALID_ARG);
    return ok;
}

Bitmap* rotateBmp90deg(Bitmap& source, bool counterClockwise)
{
    Bitmap* turned = new Bitmap();
    if (rotateBmp90deg(source, *turned, counterClockwise)) return turned;
    // Kept across the delete, which may run code that changes the last result.
    const result r = GetLastResult();
    delete turned;
    SetLastResult(r);
    return nullptr;
}

Bitmap* correctOrientation(Bitmap* picture, int orientation)
{
    if (picture == nullptr) return nullptr;
    for (const OrientationFix& fix : kOrientationFixes)
        if (fix.orientation == orientation) return fix.apply(picture);
    return picture;
}

int orientationFromMetaData(const Osp::Base::String& path)
{
    Osp::Content::ImageMetadata* meta = Osp::Content::ContentManagerUtil::GetImageMetaN(path);
    if (meta == nullptr) return -1;
    const int orientation = IsFailed(GetLastResult()) ? -1 : meta->GetOrientation();
    delete meta;
    return orientation;
}

Bitmap* correctOrientation565(Bitmap* picture, const Osp::Base::String& path)
{
    if (picture == nullptr) return nullptr;
    if (picture->GetPixelColorFormat() != BITMAP_PIXEL_FORMAT_RGB565) {
        delete picture;
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    // Unreadable metadata gives -1, which matches no correction, so the picture comes back
    // unchanged rather than being lost.
    return correctOrientation(picture, orientationFromMetaData(path));
}

} // namespace LuFunctions
