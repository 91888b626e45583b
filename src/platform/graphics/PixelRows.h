// Layer-internal: pixels on their way from one stage to the next (a decoder, the resampler, a
// bitmap): 32-bit BGRA words (0xAARRGGBB little-endian), rows without gaps, handed on from top
// to bottom a band of rows at a time, so that no stage needs the whole picture.
#pragma once

#include <cstdint>

namespace Osp::Graphics {

struct PixelView
{
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class RowSink
{
public:
    // Rows first .. first + band.height - 1 of the picture; every row arrives exactly once, in
    // order. The pixels are valid only during the call.
    virtual void PutRows(int first, const PixelView& band) = 0;

protected:
    ~RowSink() = default;
};

} // namespace Osp::Graphics
