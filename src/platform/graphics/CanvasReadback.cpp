/*
 * Reads a rectangle of a canvas back as tightly packed 32-bit words. At scale 1 the canvas already
 * holds logical pixels, so rows are copied straight out of the image. At another scale the area is
 * mapped to physical pixels, clipped to the image and run through the resampler, whose output
 * bands RowsInto writes into the caller's array.
 */
#include "platform/graphics/CanvasReadback.h"

#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cstring>

namespace Osp::Graphics {

namespace {

class RowsInto : public RowSink
{
public:
    explicit RowsInto(std::uint32_t* out) : mOut(out) {}
    void PutRows(int first, const PixelView& band) override
    {
        // A band's offset follows from its first row alone: with first 3 and width 100 it starts
        // at word 300. The band has to be as wide as the output rows.
        std::copy_n(band.pixels, std::size_t(band.width) * band.height,
                    mOut + std::ptrdiff_t(first) * band.width);
    }

private:
    std::uint32_t* mOut;
};

} // namespace

Base::result ReadLogicalPixels(CanvasBackend& backend, const Rectangle& area, std::uint32_t* out)
{
    const QImage& image = backend.GetImage();
    const Rectangle b = backend.GetBounds();
    const double s = backend.GetScale();
    if (s == 1.0) {
        for (int y = 0; y < area.height; ++y) {
            // Image rows and columns count from the corner of the bounds, so that origin is
            // subtracted: with bounds at x 10, an area at x 14 starts at column 4.
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image.constScanLine(area.y - b.y + y));
            std::memcpy(out + std::ptrdiff_t(y) * area.width, row + (area.x - b.x),
                        std::size_t(area.width) * 4);
        }
        return Base::E_SUCCESS;
    }
    // The physical pixels the area covers, as drawing maps it, averaged down to logical size.
    const QRect phys = PhysicalRect(backend, area).intersected(image.rect());
    const SourcePixels source{image.constBits(),
                              image.width(),
                              image.height(),
                              int(image.bytesPerLine()),
                              {32, Widening::Shift}};
    const ResampleMapping m{Rectangle(phys.x(), phys.y(), phys.width(), phys.height()),
                            Dimension(area.width, area.height),
                            Rectangle(0, 0, area.width, area.height)};
    RowsInto sink(out);
    return Resampler::Run(source, m, sink);
}

} // namespace Osp::Graphics
