// Layer-internal: the one resampler of the layer. Bitmap::Scale, scaled bitmap drawing, reading
// a canvas drawn at another resolution and the decoders' fit into a box all use it.
//
// Each axis is resampled by itself, the vertical first: an axis that shrinks takes the area
// average of the source pixels that each output pixel covers, one that keeps or enlarges its
// length interpolates linearly (ResampleTaps.h). All four channels of ARGB8888 are resampled
// alike (alpha is not premultiplied); RGB565 is widened to opaque BGRA first. The arithmetic is
// integer fixed point (ResampleLoops.h): within one level of the exact mean, a uniform area
// keeps its exact value, and the same input gives the same bits on every machine, in whatever
// bands the rows arrive and whatever window of the output is asked for.
//
// The source rows go in as they come (a decoder hands them on as it decodes), and each output
// row goes out as soon as the last source row under it has arrived, in bands of up to
// kBandRows rows. A shrinking vertical axis holds two rows of sums, an enlarging one the last
// two source rows: never the source picture.
#pragma once

#include "platform/base/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelRows.h"
#include "platform/graphics/ResampleTaps.h"

#include <cstdint>
#include <vector>

namespace Osp::Graphics {

// How a 16-bit RGB565 source is widened to 8 bits per channel before resampling.
enum class Widening
{
    Shift,     // the bitmap model's plain left shift (what RGB565 pixel routines use)
    Replicate, // high bits copied into the low ones, as Qt shows RGB565 (white stays white)
};

struct SourceFormat
{
    int bitsPerPixel = 32; // 16 (RGB565) or 32 (BGRA)
    Widening widening = Widening::Shift;
};

// The source `area` (wholly inside the source) is mapped onto an output of `output` size, of
// which only `window` (wholly inside (0, 0, output)) is produced; only the area's pixels that
// the window needs are read.
struct ResampleMapping
{
    Rectangle area;
    Dimension output;
    Rectangle window;
};

// A picture in memory of either format, rows `pitch` bytes apart.
struct SourcePixels
{
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    SourceFormat format;
};

class Resampler : public RowSink
{
public:
    // Rows of a source `sourceWidth` pixels wide in; window rows out to `output` (their first
    // row numbered in the output, their width the window's). E_OUT_OF_MEMORY when the
    // working rows cannot be had.
    Base::result Construct(int sourceWidth, SourceFormat format, const ResampleMapping& mapping,
                           RowSink& output);

    // The source rows the output reads: rows outside them may be left out or are ignored.
    int FirstRow() const { return mRowFirst; }
    int LastRow() const { return mRowLast; }

    // BGRA source rows, band.width == the source width. Every row from FirstRow to LastRow
    // must arrive, in order.
    void PutRows(int first, const PixelView& band) override;
    // One source row in the constructed format, as PutRows takes them.
    void PutRow(int row, const void* pixels);

    // `source`'s area resampled into `output` at once, the window's rows split into bands that
    // idle cores help with (RowBands.h): `output` takes each row once, from any of those threads
    // and in no set order.
    static Base::result Run(const SourcePixels& source, const ResampleMapping& mapping,
                            RowSink& output);

    static constexpr int kBandRows = 16;

private:
    // The fewest output rows worth a band of their own.
    static constexpr int kMinBandRows = 8;

    static Base::result RunWindow(const SourcePixels& source, const ResampleMapping& mapping,
                                  RowSink& output);
    void AddRowShrinking(int sourceRow, const std::uint8_t* bytes);
    void AddRowEnlarging(int sourceRow);
    void FinishRow(int windowRow, const std::vector<std::uint32_t>& sums);

    SourceFormat mFormat;
    int mSourceWidth = 0;
    RowSink* mOutput = nullptr;
    FixedTaps mColumns;
    AxisTaps mRows;
    bool mRowsShrink = false;
    int mRowFirst = 0, mRowLast = -1;
    int mWindowY = 0;
    // Vertical sums: a shrinking axis keeps two output rows' by parity, an enlarging one one.
    std::vector<std::uint32_t> mSums[2];
    std::vector<std::uint32_t> mKept[2]; // enlarging: the last two source rows, by parity
    std::vector<std::uint32_t> mWide;    // an RGB565 row widened
    std::vector<std::uint32_t> mBand;    // finished output rows not yet handed on
    int mNextRow = 0;                    // the first window row not finished
    int mBandFirst = 0;
};

} // namespace Osp::Graphics
