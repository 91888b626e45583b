#include "platform/graphics/CanvasReadback.h"

#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cstring>

namespace Osp::Graphics {

namespace {

class RowsInto : public ResampleSink
{
public:
    RowsInto(std::uint32_t* out, int width) : mOut(out), mWidth(width) {}
    void PutRow(int y, const std::uint32_t* row) override
    {
        std::copy(row, row + mWidth, mOut + std::ptrdiff_t(y) * mWidth);
    }

private:
    std::uint32_t* mOut;
    int mWidth;
};

} // namespace

Base::result ReadLogicalPixels(CanvasBackend& backend, const Rectangle& area, std::uint32_t* out)
{
    const QImage& image = backend.GetImage();
    const Rectangle b = backend.GetBounds();
    const double s = backend.GetScale();
    if (s == 1.0) {
        for (int y = 0; y < area.height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image.constScanLine(area.y - b.y + y));
            std::memcpy(out + std::ptrdiff_t(y) * area.width, row + (area.x - b.x),
                        std::size_t(area.width) * 4);
        }
        return Base::E_SUCCESS;
    }
    ResampleSource source;
    source.pixels = image.constBits();
    source.width = image.width();
    source.height = image.height();
    source.pitch = int(image.bytesPerLine());
    ResampleMapping m;
    m.x0 = (area.x - b.x) * s;
    m.y0 = (area.y - b.y) * s;
    m.x1 = std::min<double>(source.width, (double(area.x) + area.width - b.x) * s);
    m.y1 = std::min<double>(source.height, (double(area.y) + area.height - b.y) * s);
    m.outWidth = m.endX = area.width;
    m.outHeight = m.endY = area.height;
    RowsInto sink(out, area.width);
    return Resample(source, m, sink);
}

} // namespace Osp::Graphics
