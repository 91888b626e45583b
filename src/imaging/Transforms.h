// Mirroring and quarter turns of whole pictures, and putting a picture upright by the
// orientation number in its file's metadata.
//
// The raw routines move whole pixel words and never look inside them, so each template serves
// both formats; they are instantiated for unsigned short (RGB565) and unsigned int (ARGB8888).
// Rows follow each other without gaps (pixel (x, y) at index y × width + x).
#pragma once

#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace LuFunctions {

// Mirrors every row left to right. Source and destination may be the same array; a picture one
// pixel wide comes out unchanged.
template <typename T>
void flipH(const Osp::Graphics::Dimension& size, const T* source, T* destination);

// Mirrors the rows top to bottom. Source and destination may be the same array (the in-place
// swap needs one row of extra memory; false when it cannot be had, nothing written); a picture
// one row high comes out unchanged.
template <typename T>
bool flipV(const Osp::Graphics::Dimension& size, const T* source, T* destination);

// Quarter turn clockwise. `destinationSize` is the turned size (source height × source width);
// the source's left column, read bottom to top, becomes the destination's top row. Source and
// destination must not overlap.
template <typename T>
void rotate90degCW(const Osp::Graphics::Dimension& destinationSize, const T* source,
                   T* destination);

// Quarter turn counter-clockwise, sized as rotate90degCW; the source's right column, read top
// to bottom, becomes the destination's top row.
template <typename T>
void rotate90degCCW(const Osp::Graphics::Dimension& destinationSize, const T* source,
                    T* destination);

extern template void flipH<unsigned short>(const Osp::Graphics::Dimension&, const unsigned short*,
                                           unsigned short*);
extern template void flipH<unsigned int>(const Osp::Graphics::Dimension&, const unsigned int*,
                                         unsigned int*);
extern template bool flipV<unsigned short>(const Osp::Graphics::Dimension&, const unsigned short*,
                                           unsigned short*);
extern template bool flipV<unsigned int>(const Osp::Graphics::Dimension&, const unsigned int*,
                                         unsigned int*);
extern template void rotate90degCW<unsigned short>(const Osp::Graphics::Dimension&,
                                                   const unsigned short*, unsigned short*);
extern template void rotate90degCW<unsigned int>(const Osp::Graphics::Dimension&,
                                                 const unsigned int*, unsigned int*);
extern template void rotate90degCCW<unsigned short>(const Osp::Graphics::Dimension&,
                                                    const unsigned short*, unsigned short*);
extern template void rotate90degCCW<unsigned int>(const Osp::Graphics::Dimension&,
                                                  const unsigned int*, unsigned int*);

// The bitmap forms of the flips: both bitmaps of one size (the same object flips in place),
// 16 or 32 bits per pixel. False without touching either when the sizes differ or a lock
// fails; flipV also when its row buffer cannot be had.
bool flipH(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination);
bool flipV(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination);

// Constructs `destination` as the source turned a quarter (height × width, the source's
// format). Fails when both are the same object (nothing changes), or on a failed construction
// or lock, with the last result set.
bool rotateBmp90deg(Osp::Graphics::Bitmap& source, Osp::Graphics::Bitmap& destination,
                    bool counterClockwise);
// A new bitmap holding the turned source, or null with the last result set.
Osp::Graphics::Bitmap* rotateBmp90deg(Osp::Graphics::Bitmap& source, bool counterClockwise);

// Takes the picture and returns it upright for an EXIF orientation, as the ARGB8888 decode
// comes out: 6 turns it a quarter clockwise and 8 counter-clockwise, 5 and 7 turn it so and
// mirror it left to right (a new bitmap; the old one is deleted); 3 turns it half way, 2 mirrors
// it left to right and 4 top to bottom, in place (the same object); any other value leaves it as
// it is. Null in gives null; a failed step deletes the picture and gives null.
Osp::Graphics::Bitmap* correctOrientation(Osp::Graphics::Bitmap* picture, int orientation);

// The EXIF orientation stored in a picture file, or -1 when its metadata cannot be read
// (0 when the file states none).
int orientationFromMetaData(const Osp::Base::String& path);

// correctOrientation by the file's metadata, for a picture decoded in RGB565 (those come out
// of the decoder as stored). A picture in any other format is deleted and null is returned.
Osp::Graphics::Bitmap* correctOrientation565(Osp::Graphics::Bitmap* picture,
                                             const Osp::Base::String& path);

} // namespace LuFunctions
