#include "platform/media/JpegSession.h"

#include "platform/graphics/PixelBuffer.h"
#include "platform/media/Image.h"
#include "platform/media/PixelRows.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
// clang-format off: jpeglib.h needs <cstdio> before it
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

namespace Osp::Media {

namespace {

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

struct FailureOfCode
{
    int code;
    Base::result result;
};

constexpr FailureOfCode kFailures[] = {
    {JERR_OUT_OF_MEMORY, Base::E_OUT_OF_MEMORY},
    {JERR_NO_BACKING_STORE, Base::E_OUT_OF_MEMORY},
    {JERR_TFILE_CREATE, Base::E_OUT_OF_MEMORY},
    {JERR_CONVERSION_NOTIMPL, Base::E_UNSUPPORTED_FORMAT},
    {JERR_ARITH_NOTIMPL, Base::E_UNSUPPORTED_FORMAT},
};

} // namespace

struct JpegSession::State
{
    struct ErrorManager
    {
        jpeg_error_mgr mgr; // first, so that cinfo.err leads back here
        std::jmp_buf jump;
    };

    jpeg_decompress_struct cinfo;
    ErrorManager error;
    jpeg_progress_mgr progress;
    bool created = false;
    Base::result stopped = Base::E_SUCCESS; // what stopped the decode when libjpeg did not
    int markers = 0;
    int maxMarkers = 0;
    int maxScans = 0;
    long maxMemory = 0;
    std::size_t exifSize = 0;
    char warning[JMSG_LENGTH_MAX] = {}; // the first warning, formatted
    unsigned char exif[kMaxSegmentBytes];
    SegmentSink* sink = nullptr;
    std::unique_ptr<unsigned char[]> segment; // a kept segment other than the EXIF block
};

namespace {

using State = JpegSession::State;

State* StateOf(j_common_ptr c)
{
    return static_cast<State*>(c->client_data);
}

[[noreturn]] void OnError(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<State::ErrorManager*>(c->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

// Level -1 is a warning: data damaged but readable. Only the first is kept, since a cut file
// repeats the same one for every missing row; trace messages are dropped.
void OnMessage(j_common_ptr c, int level)
{
    if (level >= 0) return;
    State* s = StateOf(c);
    if (c->err->num_warnings++ == 0) c->err->format_message(c, s->warning);
}

// Stops the decode through libjpeg's own error path.
[[noreturn]] void StopOverLimit(j_common_ptr c)
{
    StateOf(c)->stopped = Base::E_INVALID_DATA;
    OnError(c);
}

void OnProgress(j_common_ptr c)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > StateOf(c)->maxScans) StopOverLimit(c);
}

// Our sources never suspend: at the end of the data they supply a fake end marker.
unsigned NextByte(j_decompress_ptr d)
{
    jpeg_source_mgr* src = d->src;
    if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(d)) ERREXIT(d, JERR_INPUT_EMPTY);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

// Copies `size` bytes of the data to `into`, as much of the source's buffer at a time as it holds.
void ReadBytes(j_decompress_ptr d, unsigned char* into, std::size_t size)
{
    jpeg_source_mgr* src = d->src;
    while (size > 0) {
        if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(d)) ERREXIT(d, JERR_INPUT_EMPTY);
        const std::size_t n = std::min(size, src->bytes_in_buffer);
        std::memcpy(into, src->next_input_byte, n);
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        into += n;
        size -= n;
    }
}

// Counts every COM and APPn marker, keeps the first EXIF block and hands APP1 and APP2 to the
// sink, if any; skips the rest.
boolean OnMarker(j_decompress_ptr d)
{
    State* s = StateOf(j_common_ptr(d));
    if (++s->markers > s->maxMarkers) StopOverLimit(j_common_ptr(d));
    unsigned high = NextByte(d);
    unsigned length = (high << 8) | NextByte(d);
    if (length < 2) ERREXIT(d, JERR_BAD_LENGTH);
    length -= 2;
    const int marker = d->unread_marker;
    const bool exif = marker == JPEG_APP0 + 1 && s->exifSize == 0;
    const bool sink = s->sink && (marker == JPEG_APP0 + 1 || marker == JPEG_APP0 + 2);
    if (!exif && !sink) {
        if (length > 0) d->src->skip_input_data(d, static_cast<long>(length));
        return TRUE;
    }
    // At the end of the data the source warns and supplies end markers: a segment read
    // through that warning is cut short.
    const long warnings = d->err->num_warnings;
    unsigned char* into = exif ? s->exif : s->segment.get();
    ReadBytes(d, into, length);
    if (exif) {
        bool isExif =
            length >= sizeof kExifHeader && std::memcmp(into, kExifHeader, sizeof kExifHeader) == 0;
        s->exifSize = isExif ? length : 0;
    }
    if (sink && d->err->num_warnings == warnings) s->sink->OnSegment(marker, into, length);
    return TRUE;
}

} // namespace

JpegSession::JpegSession(const DecodeLimits& limits) : mState(std::make_unique<State>())
{
    mState->maxMarkers = limits.maxMarkers;
    mState->maxScans = limits.maxProgressiveScans;
    mState->maxMemory = static_cast<long>(limits.maxDecoderMemory);
}

JpegSession::~JpegSession()
{
    if (mState->created) jpeg_destroy_decompress(&mState->cinfo);
    mState->created = false;
}

bool JpegSession::Open(const JpegInput& input)
{
    State* s = mState.get();
    j_decompress_ptr d = &s->cinfo;
    d->err = jpeg_std_error(&s->error.mgr);
    s->error.mgr.error_exit = OnError;
    s->error.mgr.output_message = Quiet;
    s->error.mgr.emit_message = OnMessage;
    if (setjmp(s->error.jump)) return false;
    jpeg_create_decompress(d);
    s->created = true;
    d->client_data = s;
    d->mem->max_memory_to_use = s->maxMemory;
    s->progress.progress_monitor = OnProgress;
    d->progress = &s->progress;
    if (input.file)
        jpeg_stdio_src(d, input.file);
    else
        jpeg_mem_src(d, input.bytes, static_cast<unsigned long>(input.size));
    jpeg_set_marker_processor(d, JPEG_COM, OnMarker);
    for (int m = 0; m < 16; ++m) jpeg_set_marker_processor(d, JPEG_APP0 + m, OnMarker);
    jpeg_read_header(d, TRUE);
    return true;
}

void JpegSession::KeepSegments(SegmentSink& sink)
{
    if (!mState->segment)
        mState->segment = std::make_unique_for_overwrite<unsigned char[]>(kMaxSegmentBytes);
    mState->sink = &sink;
}

int JpegSession::Width() const
{
    return static_cast<int>(mState->cinfo.image_width);
}

int JpegSession::Height() const
{
    return static_cast<int>(mState->cinfo.image_height);
}

bool JpegSession::IsProgressive() const
{
    return mState->cinfo.progressive_mode != 0;
}

const unsigned char* JpegSession::Exif() const
{
    return mState->exif;
}

std::size_t JpegSession::ExifSize() const
{
    return mState->exifSize;
}

int JpegSession::ScaledSide(int side, int eighths)
{
    return static_cast<int>((std::int64_t(side) * eighths + 7) / 8);
}

bool JpegSession::ReadPixels(int eighths, bool rgb565, unsigned char* pixels, std::size_t pitch)
{
    return Scan(eighths, rgb565, pixels, pitch, nullptr);
}

bool JpegSession::ReadRows(int eighths, RowSink& sink)
{
    Graphics::PixelBuffer band;
    Base::result r = band.Allocate(ScaledSide(Width(), eighths), kRowsPerRead, 4,
                                   Graphics::PixelBuffer::Fill::None);
    if (Base::IsFailed(r)) {
        mState->stopped = r;
        return false;
    }
    return Scan(eighths, false, band.Data(), std::size_t(band.Pitch()), &sink);
}

bool JpegSession::Scan(int eighths, bool rgb565, unsigned char* pixels, std::size_t pitch,
                       RowSink* sink)
{
    State* s = mState.get();
    j_decompress_ptr d = &s->cinfo;
    if (setjmp(s->error.jump)) return false;
    d->scale_num = static_cast<unsigned>(eighths);
    d->scale_denom = 8;
    d->out_color_space = rgb565 ? JCS_RGB565 : JCS_EXT_BGRA;
    d->dither_mode = JDITHER_NONE; // RGB565 by plain truncation
    jpeg_start_decompress(d);
    if (int(d->output_width) != ScaledSide(Width(), eighths) ||
        int(d->output_height) != ScaledSide(Height(), eighths))
        ERREXIT(d, JERR_BAD_DCTSIZE);
    JSAMPROW rows[kRowsPerRead];
    while (d->output_scanline < d->output_height) {
        JDIMENSION first = d->output_scanline;
        JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, d->output_height - first);
        unsigned char* at = sink ? pixels : pixels + first * pitch;
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = at + i * pitch;
        JDIMENSION read = jpeg_read_scanlines(d, rows, count);
        if (sink)
            sink->PutRows(int(first), {reinterpret_cast<const std::uint32_t*>(pixels),
                                       int(d->output_width), int(read)});
    }
    jpeg_finish_decompress(d);
    return true;
}

const char* JpegSession::Warning() const
{
    return mState->warning;
}

Base::result JpegSession::Failure() const
{
    if (Base::IsFailed(mState->stopped)) return mState->stopped;
    int code = mState->error.mgr.msg_code;
    for (const FailureOfCode& f : kFailures)
        if (f.code == code) return f.result;
    return Base::E_INVALID_DATA;
}

} // namespace Osp::Media
