/*
 * Carries metadata from one JPEG file into another that has just been encoded. A session reads the
 * source's header and passes its segments to a collector, which sorts them by part; the parts that
 * hold up become a list of segments. A separate step splices that list into the encoded bytes, so
 * reading the source can fail without harming the picture to be saved.
 */
#include "platform/media/JpegMetadata.h"

#include "platform/media/FormatProbe.h"
#include "platform/media/JpegSession.h"
#include "platform/media/PictureFile.h"
#include "platform/media/SavedExif.h"

#include <bitset>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

namespace Osp::Media {

namespace {

constexpr int kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2;

// The values index both `kParts` and Collector::found, so the order here must match the rows of
// the table.
enum Part
{
    EXIF,
    XMP,
    PROFILE,
    PART_COUNT,
};

// Each part by its marker and the header its payload starts with.
struct PartKind
{
    int marker;
    std::string_view header;
};

// The lengths are spelled out because the headers end in zero bytes, which a string_view made from
// the bare literal would drop. EXIF and XMP share a marker, so only the header tells them apart.
constexpr PartKind kParts[PART_COUNT] = {
    {kApp1, {"Exif\0\0", 6}},
    {kApp1, {"http://ns.adobe.com/xap/1.0/\0", 29}},
    {kApp2, {"ICC_PROFILE\0", 12}},
};

using Payload = std::vector<unsigned char>;

// Every payload of each part, in file order.
class Collector : public SegmentSink
{
public:
    void OnSegment(int marker, const unsigned char* payload, std::size_t size) noexcept override
    {
        for (int part = 0; part < PART_COUNT; ++part) {
            const std::string_view header = kParts[part].header;
            // The size test comes before memcmp so that a short segment is not read past its end.
            if (marker != kParts[part].marker || size < header.size() ||
                std::memcmp(payload, header.data(), header.size()) != 0)
                continue;
            try {
                // The payload is kept with its header, so it can be written back as it stands.
                found[part].emplace_back(payload, payload + size);
            } catch (const std::bad_alloc&) {
                // An exception must not pass through libjpeg's C frames, so the failure is noted
                // here and Gather gives up afterwards.
                outOfMemory = true;
            }
            return;
        }
    }

    std::vector<Payload> found[PART_COUNT];
    bool outOfMemory = false;
};

// After its header, each segment of a profile holds its number (1 ..) and their count; the
// profile is whole when there are that many segments, all of the same count, each number once.
bool IsWholeProfile(const std::vector<Payload>& segments)
{
    const std::size_t at = kParts[PROFILE].header.size();
    std::bitset<256> seen;
    for (const Payload& s : segments) {
        // With a 12-byte header, byte 12 is the number and byte 13 the count: three segments must
        // each have 3 in byte 13. The count is one byte, so at most 255 segments pass and `number`
        // stays within the bitset.
        if (s.size() < at + 2 || s[at + 1] != segments.size()) return false;
        const unsigned number = s[at];
        if (number < 1 || number > segments.size() || seen[number]) return false;
        seen[number] = true;
    }
    // As many distinct numbers in 1 .. n as there are segments leaves no gap. An empty list also
    // passes, and the caller then adds nothing.
    return true;
}

void Gather(const Base::String& path, const Graphics::Dimension& saved,
            std::vector<JpegSegment>& kept)
{
    PictureFile file;
    if (Base::IsFailed(file.Open(path)) || ProbeFormat(file) != IMG_FORMAT_JPG) return;
    std::FILE* stream = file.Stream();
    if (!stream) return;
    Collector collector;
    JpegSession session(DecodeLimits::Current());
    // Must precede Open, which is what delivers the segments; no pixels are decoded.
    session.KeepSegments(collector);
    if (!session.Open(JpegInput{stream}) || collector.outOfMemory) return;

    const std::vector<Payload>* found = collector.found;
    if (!found[EXIF].empty()) {
        // Only the first EXIF block counts. An empty result drops that block, while the XMP packet
        // and profile can still go along.
        Payload exif = ExifForSavedPicture(found[EXIF][0].data(), found[EXIF][0].size(), saved);
        if (!exif.empty()) kept.push_back({kApp1, std::move(exif)});
    }
    if (!found[XMP].empty()) kept.push_back({kApp1, found[XMP][0]});
    if (IsWholeProfile(found[PROFILE]))
        for (const Payload& segment : found[PROFILE]) kept.push_back({kApp2, segment});
}

} // namespace

std::vector<JpegSegment> MetadataForSave(const Base::String& path, const Graphics::Dimension& saved)
{
    std::vector<JpegSegment> kept;
    try {
        Gather(path, saved, kept);
    } catch (const std::bad_alloc&) {
        // Memory may run out halfway through a profile, so the whole list is dropped rather than
        // kept in part.
        kept.clear();
    }
    return kept;
}

Base::result WithSegments(const unsigned char* jpeg, std::size_t size,
                          const std::vector<JpegSegment>& segments, std::vector<unsigned char>& out)
{
    // Readers expect JFIF's APP0 right after the SOI, so the segments go after it.
    std::size_t at = 2;
    // The length field counts itself but not the marker: an APP0 of length 16 right after the SOI
    // moves `at` from 2 to 20. The `at + 4` bound keeps these reads inside the data.
    while (at + 4 <= size && jpeg[at] == 0xFF && jpeg[at + 1] == kApp0)
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    // `at > size` catches an APP0 whose length runs past the end.
    if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || at > size) return Base::E_INVALID_ARG;
    std::size_t total = size;
    for (const JpegSegment& s : segments) total += 4 + s.payload.size();
    try {
        // `jpeg` must not point into `out`, which is emptied before the copying starts.
        out.clear();
        out.reserve(total);
        out.insert(out.end(), jpeg, jpeg + at);
        for (const JpegSegment& s : segments) {
            // A payload of 300 bytes gives 302, written as 0x01 0x2E. The largest payload, 65533,
            // gives 65535, which just fits the two bytes.
            const std::size_t length = s.payload.size() + 2;
            const unsigned char head[] = {0xFF, static_cast<unsigned char>(s.marker),
                                          static_cast<unsigned char>(length >> 8),
                                          static_cast<unsigned char>(length & 0xFF)};
            out.insert(out.end(), std::begin(head), std::end(head));
            out.insert(out.end(), s.payload.begin(), s.payload.end());
        }
        out.insert(out.end(), jpeg + at, jpeg + size);
    } catch (const std::bad_alloc&) {
        out.clear();
        return Base::E_OUT_OF_MEMORY;
    }
    return Base::E_SUCCESS;
}

} // namespace Osp::Media
