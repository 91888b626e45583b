// The area-average downscale as a stage of the decode: it takes the source rows as they are
// decoded and hands each target row on as soon as the last source row under it has arrived,
// so it holds two rows of sums, never the source picture.
//
// Every target pixel is the coverage-weighted mean of the source pixels under it, in integer
// fixed point (16-bit weights per axis), rounded to nearest: within 1 of the exact mean, a
// uniform area keeps its exact value, and the same input gives the same bits everywhere, in
// whatever bands the rows arrive.
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/media/PixelRows.h"

#include <cstdint>
#include <vector>

namespace Osp::Media {

class AreaAverager : public RowSink
{
public:
    // Source rows of `source` size in, rows of `target` size (each side positive and at most
    // the source's) out to `output`, in bands of up to kBandRows. False when the working rows
    // cannot be allocated.
    bool Construct(const Graphics::Dimension& source, const Graphics::Dimension& target,
                   RowSink& output);

    // Source rows, band.width == the source width.
    void PutRows(int first, const PixelView& band) override;

    static constexpr int kBandRows = 16;

    // One target pixel's share of the source along one axis: `count` source pixels from
    // `first`, their weights at `weightAt`.
    struct Span
    {
        int first = 0;
        int count = 0;
        int weightAt = 0;
    };
    struct Axis
    {
        std::vector<Span> spans;
        std::vector<std::uint32_t> weights;
    };
    // The horizontal spans with one tap count for all, `taps` weights per target pixel (zero
    // beyond its span), so that the inner loop has a fixed length.
    struct Columns
    {
        int taps = 0;
        std::vector<int> first;
        std::vector<std::uint32_t> weights;
    };

private:
    void AddRow(int sourceRow, const std::uint32_t* pixels);
    void FinishRow(int targetRow);

    Graphics::Dimension mSource, mTarget;
    RowSink* mOutput = nullptr;
    Columns mColumns;
    Axis mRows;
    std::vector<std::uint32_t> mSums[2]; // the vertical sums of two target rows, by parity
    // One target row's vertical means with 8 fraction bits, and zeros for the taps that reach
    // past the right edge.
    std::vector<std::uint32_t> mSettled;
    std::vector<std::uint32_t> mBand; // finished target rows not yet handed on
    int mNextRow = 0;                 // the first target row not finished
    int mBandFirst = 0;
};

} // namespace Osp::Media
