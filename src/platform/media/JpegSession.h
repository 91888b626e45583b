// One libjpeg decompression with the layer's guards: a memory limit for libjpeg's own
// buffers, a cap on the markers it reads and on the scans of a progressive file. The input is
// an open file or bytes in memory (an embedded thumbnail); both take the same path.
//
// Each libjpeg call runs inside one small function that holds the setjmp and no C++ object,
// so a fatal libjpeg error unwinds nothing but C frames. A warning (damaged but readable
// data) does not stop the decode: the picture is what the decoder could read, and the first
// warning's text is kept for the caller.
#pragma once

#include "platform/base/Result.h"
#include "platform/media/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace Osp::Media {

struct DecodeLimits;

// The most a segment holds after its marker and its 16-bit length field.
inline constexpr std::size_t kMaxSegmentBytes = 65533;

// Hears of the APP1 and APP2 segments met before the first scan, in file order, each only when
// all of its bytes were in the data. Called from inside libjpeg: it must not throw.
class SegmentSink
{
public:
    virtual ~SegmentSink() = default;
    virtual void OnSegment(int marker, const unsigned char* payload, std::size_t size) noexcept = 0;
};

struct JpegInput
{
    std::FILE* file = nullptr; // used when not null
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

class JpegSession
{
public:
    explicit JpegSession(const DecodeLimits& limits);
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession();

    // Reads the markers up to the first scan and keeps the first EXIF block; false with
    // Failure() set.
    bool Open(const JpegInput& input);
    // Before Open: the APP1 and APP2 segments go to `sink` as well. The sink must outlive Open.
    void KeepSegments(SegmentSink& sink);

    int Width() const;
    int Height() const;
    bool IsProgressive() const;
    // The APP1 payload that starts with "Exif\0\0", or empty.
    const unsigned char* Exif() const;
    std::size_t ExifSize() const;

    // Decodes at the DCT scale eighths / 8 (1..8) into rows `pitch` bytes apart: 4-byte BGRA
    // words (alpha 255) or RGB565 words narrowed by truncation. The rows must hold
    // ScaledSide(Width(), eighths) × ScaledSide(Height(), eighths) pixels. False with
    // Failure() set.
    bool ReadPixels(int eighths, bool rgb565, unsigned char* pixels, std::size_t pitch);
    // Decodes at the DCT scale as BGRA words and hands them to `sink` in bands of at most
    // kRowsPerRead rows, so that only one band is held at a time. False with Failure() set;
    // the sink may then have had some of the rows.
    bool ReadRows(int eighths, RowSink& sink);

    static constexpr int kRowsPerRead = 16;

    // A side of the picture at the DCT scale eighths / 8, as libjpeg rounds it.
    static int ScaledSide(int side, int eighths);

    // libjpeg's text of the first warning so far, or empty.
    const char* Warning() const;

    // E_OUT_OF_MEMORY, E_UNSUPPORTED_FORMAT or E_INVALID_DATA after a failed call.
    Base::result Failure() const;

    struct State;

private:
    // The one scanline loop: rows go to `pixels` at their place in the picture, or with a
    // sink, to the band at `pixels` and then to the sink.
    bool Scan(int eighths, bool rgb565, unsigned char* pixels, std::size_t pitch, RowSink* sink);

    std::unique_ptr<State> mState;
};

} // namespace Osp::Media
