/*
 * Holds a picture's pixels in one buffer and creates, copies, converts and resamples them. A
 * bitmap starts empty, a successful Construct gives it pixels, and the calls that read or change
 * pixels answer E_INVALID_STATE until then. Both Merge and Scale write their rows through
 * convertRow, Merge directly and Scale through a sink that the resampler calls with finished rows.
 * The lock count ties Lock, Unlock and Scale together: Scale replaces the buffer, so it refuses
 * while a holder may still have the old pointer.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/base/Result.h"
#include "platform/graphics/BitmapImpl.h"
#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace Osp::Graphics {

namespace {

// One limit shared by the whole program rather than kept per bitmap; it is atomic so that threads
// working on different bitmaps can read it while another sets it.
std::atomic<std::int64_t> byteLimit{Bitmap::DEFAULT_BYTE_LIMIT};

// Every format other than RGB565 counts as four bytes, so a format has to be validated before it
// gets here, as Construct does.
int bytesPerPixel(BitmapPixelFormat f)
{
    return f == BITMAP_PIXEL_FORMAT_RGB565 ? 2 : 4;
}

// The bitmap model's conversions: widening by a plain shift, narrowing by truncation.
std::uint32_t to8888(std::uint16_t p)
{
    // The low bits of each channel stay zero: 0xFFFF becomes 0xFFF8FCF8, not pure white. to565
    // drops exactly those bits, so an RGB565 pixel survives widening and narrowing unchanged.
    return 0xFF000000u | std::uint32_t(p >> 11) << 19 | std::uint32_t((p >> 5) & 0x3F) << 10 |
           std::uint32_t(p & 0x1F) << 3;
}
std::uint16_t to565(std::uint32_t p)
{
    // Alpha is dropped without blending, so a transparent pixel keeps only its colour bits.
    return std::uint16_t((p >> 19 & 0x1F) << 11 | (p >> 10 & 0x3F) << 5 | (p >> 3 & 0x1F));
}

// Copies `count` pixels of one row from a source of format `from` to a destination of `to`.
void convertRow(const std::uint8_t* src, BitmapPixelFormat from, std::uint8_t* dst,
                BitmapPixelFormat to, int count)
{
    if (from == to) {
        // Source and destination may overlap when Merge works within one bitmap, which memcpy
        // would not allow. The converting branches need no such care, since a single bitmap has a
        // single format.
        std::memmove(dst, src, std::size_t(count) * bytesPerPixel(from));
    } else if (from == BITMAP_PIXEL_FORMAT_RGB565) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(src);
        auto* d = reinterpret_cast<std::uint32_t*>(dst);
        for (int x = 0; x < count; ++x) d[x] = to8888(s[x]);
    } else {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src);
        auto* d = reinterpret_cast<std::uint16_t*>(dst);
        for (int x = 0; x < count; ++x) d[x] = to565(s[x]);
    }
}

// Writes resampled rows into a buffer of either format.
class RowsIntoBuffer : public RowSink
{
public:
    RowsIntoBuffer(PixelBuffer& out, BitmapPixelFormat format) : mOut(out), mFormat(format) {}
    void PutRows(int first, const PixelView& band) override
    {
        // The band's rows are packed with no padding, so row y starts y × width pixels in. `first`
        // is the output row of the band's top, and a call writes only the rows of its own band.
        for (int y = 0; y < band.height; ++y)
            convertRow(
                reinterpret_cast<const std::uint8_t*>(band.pixels + std::size_t(y) * band.width),
                BITMAP_PIXEL_FORMAT_ARGB8888, mOut.Row(first + y), mFormat, band.width);
    }

private:
    PixelBuffer& mOut;
    BitmapPixelFormat mFormat;
};

// Subtracting the area's size, rather than adding it to the position, keeps a huge x or y from
// overflowing. With width 10 and area.width 4, x may be 0 to 6. Callers reject sizes below 1
// beforehand.
bool isInside(const Rectangle& area, int width, int height)
{
    return area.x >= 0 && area.y >= 0 && area.x <= width - area.width &&
           area.y <= height - area.height;
}

} // namespace

Bitmap::Bitmap() : mImpl(std::make_unique<Impl>()) {}

// Defined here because Impl is an incomplete type in the header, and unique_ptr needs the whole
// type to delete it.
Bitmap::~Bitmap() = default;

Base::result Bitmap::Construct(const Dimension& size, BitmapPixelFormat format)
{
    if (!mImpl->pixels.IsEmpty()) return Base::Report(Base::E_INVALID_STATE);
    if (size.width <= 0 || size.height <= 0) return Base::Report(Base::E_INVALID_ARG);
    if (format != BITMAP_PIXEL_FORMAT_RGB565 && format != BITMAP_PIXEL_FORMAT_ARGB8888)
        return Base::Report(Base::E_INVALID_ARG);
    const Base::result r = mImpl->pixels.Allocate(size.width, size.height, bytesPerPixel(format));
    // The format changes only once the pixels exist, so a failed call leaves it as it was.
    if (r == Base::E_SUCCESS) mImpl->format = format;
    return Base::Report(r);
}

Base::result Bitmap::Construct(const Bitmap& source, const Rectangle& area)
{
    // This also rules out copying a bitmap from itself: it would have to be empty and filled at
    // once. The memcpy below can therefore count on separate buffers.
    if (!mImpl->pixels.IsEmpty() || source.mImpl->pixels.IsEmpty())
        return Base::Report(Base::E_INVALID_STATE);
    if (area.width <= 0 || area.height <= 0) return Base::Report(Base::E_INVALID_ARG);
    const PixelBuffer& src = source.mImpl->pixels;
    if (!isInside(area, src.Width(), src.Height())) return Base::Report(Base::E_OUT_OF_RANGE);
    const BitmapPixelFormat format = source.mImpl->format;
    // Every row is copied over below: zeroing first would only touch the memory twice.
    const Base::result r = mImpl->pixels.Allocate(area.width, area.height, bytesPerPixel(format),
                                                  PixelBuffer::Fill::None);
    if (r != Base::E_SUCCESS) return Base::Report(r);
    mImpl->format = format;
    const int bpp = bytesPerPixel(format);
    for (int y = 0; y < area.height; ++y)
        std::memcpy(mImpl->pixels.Row(y), src.Row(area.y + y) + std::ptrdiff_t(area.x) * bpp,
                    std::size_t(area.width) * bpp);
    return Base::Report(Base::E_SUCCESS);
}

Base::result Bitmap::Lock(BufferInfo& info, long /*timeout*/)
{
    // Pixels never move while locked, so a holder never waits for another.
    if (mImpl->pixels.IsEmpty()) return Base::Report(Base::E_INVALID_STATE);
    // Counted only after the empty check, so a refused Lock needs no Unlock.
    ++mImpl->locks;
    info.width = mImpl->pixels.Width();
    info.height = mImpl->pixels.Height();
    info.pitch = mImpl->pixels.Pitch();
    info.bitsPerPixel = mImpl->pixels.BytesPerPixel() * 8;
    info.pixelFormat =
        mImpl->format == BITMAP_PIXEL_FORMAT_RGB565 ? PIXEL_FORMAT_RGB565 : PIXEL_FORMAT_ARGB8888;
    info.pPixels = mImpl->pixels.Data();
    return Base::Report(Base::E_SUCCESS);
}

Base::result Bitmap::Unlock()
{
    int held = mImpl->locks.load();
    // Checks and decrements as one step. If another thread changes the count in between, the
    // exchange fails, reloads `held` and the zero test runs again. With one lock and two
    // simultaneous Unlocks, one takes 1 to 0 and the other gets E_INVALID_STATE; the count never
    // goes negative.
    do {
        if (held == 0) return Base::Report(Base::E_INVALID_STATE);
    } while (!mImpl->locks.compare_exchange_weak(held, held - 1));
    return Base::Report(Base::E_SUCCESS);
}

Base::result Bitmap::Merge(const Point& at, const Bitmap& source, const Rectangle& sourceArea)
{
    if (mImpl->pixels.IsEmpty() || source.mImpl->pixels.IsEmpty())
        return Base::Report(Base::E_INVALID_STATE);
    if (sourceArea.width < 0 || sourceArea.height < 0) return Base::Report(Base::E_INVALID_ARG);
    const PixelBuffer& src = source.mImpl->pixels;
    PixelBuffer& dst = mImpl->pixels;
    // Clip the area to the source, then the copy to this bitmap, in 64 bits so that no
    // position overflows.
    std::int64_t sx0 = std::max<std::int64_t>(sourceArea.x, 0);
    std::int64_t sy0 = std::max<std::int64_t>(sourceArea.y, 0);
    std::int64_t sx1 =
        std::min<std::int64_t>(std::int64_t(sourceArea.x) + sourceArea.width, src.Width());
    std::int64_t sy1 =
        std::min<std::int64_t>(std::int64_t(sourceArea.y) + sourceArea.height, src.Height());
    // The destination moves by as much as was cut from the area's left and top. For at.x = -5 and
    // an area from x = -2, 10 wide, on a source 8 wide, sx0 is 0, sx1 is 8 and dx0 is -5 + 2 = -3.
    std::int64_t dx0 = at.x + (sx0 - sourceArea.x), dy0 = at.y + (sy0 - sourceArea.y);
    // A negative start skips that many source columns, and sx0 must be adjusted before dx0 is
    // reset. The example goes on with sx0 = 3 and dx0 = 0; a destination 4 wide then limits sx1 to
    // 7, leaving 4 pixels.
    if (dx0 < 0) sx0 -= dx0, dx0 = 0;
    if (dy0 < 0) sy0 -= dy0, dy0 = 0;
    sx1 = std::min<std::int64_t>(sx1, sx0 + (dst.Width() - dx0));
    sy1 = std::min<std::int64_t>(sy1, sy0 + (dst.Height() - dy0));
    // An empty area or one clipped away entirely is a success that changes nothing.
    if (sx1 <= sx0 || sy1 <= sy0) return Base::Report(Base::E_SUCCESS);

    const int count = int(sx1 - sx0);
    const int sbpp = src.BytesPerPixel(), dbpp = dst.BytesPerPixel();
    // Merging a bitmap onto itself copies rows in the order that reads each before it is
    // overwritten; memmove takes care of the overlap within a row.
    const bool upward = &source == this && dy0 > sy0;
    for (std::int64_t i = 0; i < sy1 - sy0; ++i) {
        // For three rows moving down, this gives 2, 1, 0, so that row 1 is read before row 0 lands
        // on it.
        const std::int64_t row = upward ? sy1 - sy0 - 1 - i : i;
        convertRow(src.Row(int(sy0 + row)) + sx0 * sbpp, source.mImpl->format,
                   dst.Row(int(dy0 + row)) + dx0 * dbpp, mImpl->format, count);
    }
    return Base::Report(Base::E_SUCCESS);
}

Base::result Bitmap::Scale(const Dimension& size)
{
    if (mImpl->pixels.IsEmpty() || mImpl->locks > 0) return Base::Report(Base::E_INVALID_STATE);
    if (size.width <= 0 || size.height <= 0) return Base::Report(Base::E_INVALID_ARG);
    const PixelBuffer& src = mImpl->pixels;
    if (size.width == src.Width() && size.height == src.Height())
        return Base::Report(Base::E_SUCCESS);
    // The result is built in a separate buffer, because the resampler reads the old pixels while
    // rows are being written and a failure must leave them intact.
    PixelBuffer scaled;
    Base::result r = scaled.Allocate(size.width, size.height, src.BytesPerPixel(),
                                     PixelBuffer::Fill::None); // the resampler writes every row
    if (r != Base::E_SUCCESS) return Base::Report(r);
    // Shift widening matches to565, which narrows the rows again in the sink.
    const SourcePixels source{src.Data(),
                              src.Width(),
                              src.Height(),
                              src.Pitch(),
                              {src.BytesPerPixel() * 8, Widening::Shift}};
    // The whole source maps to the whole new size, and the window asks for all of the output
    // rather than a part.
    const ResampleMapping m{Rectangle(0, 0, src.Width(), src.Height()), size,
                            Rectangle(0, 0, size.width, size.height)};
    RowsIntoBuffer sink(scaled, mImpl->format);
    r = Resampler::Run(source, m, sink);
    // The format needs no update, as the new buffer keeps the old one's bytes per pixel.
    if (r == Base::E_SUCCESS) mImpl->pixels = std::move(scaled);
    return Base::Report(r);
}

int Bitmap::GetWidth() const
{
    return mImpl->pixels.Width();
}

int Bitmap::GetHeight() const
{
    return mImpl->pixels.Height();
}

int Bitmap::GetBitsPerPixel() const
{
    return mImpl->pixels.BytesPerPixel() * 8;
}

// Answers ARGB8888 for a bitmap not yet constructed, since that is the initial value.
BitmapPixelFormat Bitmap::GetPixelColorFormat() const
{
    return mImpl->format;
}

// Only stores the value; bitmaps that already hold pixels are not touched.
void Bitmap::SetByteLimit(std::int64_t bytes)
{
    byteLimit = bytes;
}

std::int64_t Bitmap::GetByteLimit()
{
    return byteLimit;
}

} // namespace Osp::Graphics
