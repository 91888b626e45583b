#include "platform/graphics/Resampler.h"

#include "platform/graphics/ResampleLoops.h"
#include "platform/graphics/RowBands.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace Osp::Graphics {

namespace {

template <class T> bool Resize(std::vector<T>& v, std::size_t size)
{
    try {
        v.assign(size, T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

[[maybe_unused]] bool IsInside(const Rectangle& r, int width, int height)
{
    return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && r.x <= width - r.width &&
           r.y <= height - r.height;
}

} // namespace

Base::result Resampler::Construct(int sourceWidth, SourceFormat format,
                                  const ResampleMapping& mapping, RowSink& output)
{
    const Rectangle& area = mapping.area;
    const Rectangle& window = mapping.window;
    assert(format.bitsPerPixel == 16 || format.bitsPerPixel == 32);
    assert(area.width > 0 && area.height > 0 && area.x >= 0 && area.x <= sourceWidth - area.width);
    assert(mapping.output.width > 0 && mapping.output.height > 0);
    assert(IsInside(window, mapping.output.width, mapping.output.height));
    mFormat = format;
    mSourceWidth = sourceWidth;
    mOutput = &output;
    mWindowY = window.y;
    mNextRow = mBandFirst = 0;
    const AxisMapping columns{area.x, area.width, mapping.output.width, window.x, window.width};
    const AxisMapping rows{area.y, area.height, mapping.output.height, window.y, window.height};
    mRowsShrink = rows.Shrinks();
    if (!MakeFixedTaps(columns, mColumns) || !MakeAxisTaps(rows, mRows))
        return Base::E_OUT_OF_MEMORY;
    const bool empty = mRows.spans.empty() || window.width == 0;
    mRowFirst = empty ? 0 : mRows.spans.front().first;
    mRowLast = empty ? -1 : mRows.spans.back().first + mRows.spans.back().count - 1;

    const std::size_t pixels = std::size_t(mColumns.extent), channels = 4 * pixels;
    // The sums end in zeros for the taps that reach past the last column read.
    const std::size_t sums = channels + 4 * std::size_t(mColumns.taps);
    const bool ok = Resize(mSums[0], sums) && Resize(mSums[1], mRowsShrink ? sums : 0) &&
                    Resize(mKept[0], mRowsShrink ? 0 : pixels) &&
                    Resize(mKept[1], mRowsShrink ? 0 : pixels) &&
                    Resize(mWide, format.bitsPerPixel == 16 ? pixels : 0) &&
                    Resize(mBand, std::size_t(kBandRows) * std::size_t(window.width));
    return ok ? Base::E_SUCCESS : Base::E_OUT_OF_MEMORY;
}

void Resampler::PutRows(int first, const PixelView& band)
{
    assert(mFormat.bitsPerPixel == 32 && band.width == mSourceWidth);
    for (int r = 0; r < band.height; ++r)
        PutRow(first + r, band.pixels + std::size_t(r) * std::size_t(band.width));
}

void Resampler::PutRow(int row, const void* pixels)
{
    if (row < mRowFirst || row > mRowLast) return;
    const ResampleLoops& loops = GetResampleLoops();
    const std::size_t count = std::size_t(mColumns.extent);
    // An enlarging axis keeps the row for the output rows that lie past it; a shrinking one
    // reads it once, straight from the caller's pixels when they are BGRA already.
    std::uint32_t* kept = mRowsShrink ? mWide.data() : mKept[row & 1].data();
    const std::uint32_t* words = kept;
    if (mFormat.bitsPerPixel == 16) {
        const auto* from = static_cast<const std::uint16_t*>(pixels) + mColumns.origin;
        (mFormat.widening == Widening::Shift ? loops.widenShift : loops.widenReplicate)(from, kept,
                                                                                        count);
    } else if (mRowsShrink) {
        words = static_cast<const std::uint32_t*>(pixels) + mColumns.origin;
    } else {
        std::memcpy(kept, static_cast<const std::uint32_t*>(pixels) + mColumns.origin, 4 * count);
    }
    if (mRowsShrink)
        AddRowShrinking(row, reinterpret_cast<const std::uint8_t*>(words));
    else
        AddRowEnlarging(row);
}

// A source row adds to every output row whose span holds it (two at most, since an output
// pixel is longer than a source pixel); an output row is done with its last one.
void Resampler::AddRowShrinking(int sourceRow, const std::uint8_t* bytes)
{
    const ResampleLoops& loops = GetResampleLoops();
    const std::size_t channels = 4 * std::size_t(mColumns.extent);
    const int rows = int(mRows.spans.size());
    for (int t = mNextRow; t < rows; ++t) {
        const Span& s = mRows.spans[std::size_t(t)];
        if (s.first > sourceRow) break;
        assert(t - mNextRow < 2 && sourceRow < s.first + s.count);
        const std::uint32_t w = mRows.weights[std::size_t(s.weightAt + sourceRow - s.first)];
        (sourceRow == s.first ? loops.set : loops.add)(mSums[t & 1].data(), bytes, channels, w);
    }
    while (mNextRow < rows) {
        const Span& s = mRows.spans[std::size_t(mNextRow)];
        if (s.first + s.count - 1 != sourceRow) break;
        FinishRow(mNextRow, mSums[mNextRow & 1]);
        ++mNextRow;
    }
}

// Every output row whose last source row this is reads it and the one before (kept by
// parity), however many output rows lie between two source rows.
void Resampler::AddRowEnlarging(int sourceRow)
{
    const ResampleLoops& loops = GetResampleLoops();
    const std::size_t channels = 4 * std::size_t(mColumns.extent);
    const int rows = int(mRows.spans.size());
    while (mNextRow < rows) {
        const Span& s = mRows.spans[std::size_t(mNextRow)];
        if (s.first + s.count - 1 != sourceRow) break;
        const std::uint32_t* w = &mRows.weights[std::size_t(s.weightAt)];
        for (int j = 0; j < s.count; ++j) {
            const auto* bytes =
                reinterpret_cast<const std::uint8_t*>(mKept[(s.first + j) & 1].data());
            (j == 0 ? loops.set : loops.add)(mSums[0].data(), bytes, channels, w[j]);
        }
        FinishRow(mNextRow, mSums[0]);
        ++mNextRow;
    }
}

void Resampler::FinishRow(int windowRow, const std::vector<std::uint32_t>& sums)
{
    const ResampleLoops& loops = GetResampleLoops();
    const int width = int(mColumns.first.size());
    const int inBand = windowRow - mBandFirst;
    loops.horizontal(sums.data(), mColumns, mBand.data() + std::size_t(inBand) * width);
    if (inBand + 1 < kBandRows && windowRow + 1 < int(mRows.spans.size())) return;
    mOutput->PutRows(mWindowY + mBandFirst, {mBand.data(), width, inBand + 1});
    mBandFirst = windowRow + 1;
}

Base::result Resampler::Run(const SourcePixels& source, const ResampleMapping& mapping,
                            RowSink& output)
{
    // Each band of output rows is a window of its own, which gives the same bits. A band reads
    // the source rows under its output rows: its share of the work is its source pixels.
    const Rectangle& window = mapping.window;
    const std::int64_t perRow =
        std::int64_t(mapping.area.width) * mapping.area.height / std::max(mapping.output.height, 1);
    const int count =
        BandCount(window.height, int(std::min<std::int64_t>(perRow, INT_MAX)), kMinBandRows);
    if (count <= 1) return RunWindow(source, mapping, output);
    std::atomic<bool> failed{false};
    ForBands(window.height, count, [&](int first, int end) {
        ResampleMapping band = mapping;
        band.window.y += first;
        band.window.height = end - first;
        if (RunWindow(source, band, output) != Base::E_SUCCESS) failed = true;
    });
    // A window fails only for want of its working rows.
    return failed ? Base::E_OUT_OF_MEMORY : Base::E_SUCCESS;
}

Base::result Resampler::RunWindow(const SourcePixels& source, const ResampleMapping& mapping,
                                  RowSink& output)
{
    assert(IsInside(mapping.area, source.width, source.height));
    Resampler resampler;
    const Base::result r = resampler.Construct(source.width, source.format, mapping, output);
    if (r != Base::E_SUCCESS) return r;
    const auto* rows = static_cast<const std::uint8_t*>(source.pixels);
    for (int y = resampler.FirstRow(); y <= resampler.LastRow(); ++y)
        resampler.PutRow(y, rows + std::ptrdiff_t(y) * source.pitch);
    return Base::E_SUCCESS;
}

} // namespace Osp::Graphics
