// What a JPEG file says of itself, read here without the layer's code: the frame's size, the
// EXIF fields the save must keep or set (libexif), the colour profile's segments and the XMP
// packet; and the checks of a saved file against its source. Header-only: only test programs
// that link libexif (through the media layer) use it.
#pragma once

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

struct JpegFacts
{
    bool read = false; // the segments up to the first scan were all there
    int width = 0, height = 0;
    bool exif = false;
    std::string make, model, taken; // taken: DateTimeOriginal
    int orientation = 0;            // 0 when absent
    long pixelWidth = -1, pixelHeight = -1;
    bool thumbnail = false;
    std::string profile; // the ICC_PROFILE segments' payloads, joined in file order
    std::string xmp;
};

inline void PrintTo(const JpegFacts& f, std::ostream* os)
{
    *os << f.width << "x" << f.height << (f.exif ? " exif" : " no exif") << " '" << f.make << "' '"
        << f.model << "' '" << f.taken << "' orientation " << f.orientation << " pixels "
        << f.pixelWidth << "x" << f.pixelHeight << (f.thumbnail ? " thumbnail" : "") << " profile "
        << f.profile.size() << " B, xmp " << f.xmp.size() << " B";
}

namespace JpegFactsDetail {

inline std::string Text(ExifData* data, ExifTag tag)
{
    ExifEntry* e = exif_data_get_entry(data, tag);
    if (!e || e->format != EXIF_FORMAT_ASCII || !e->data) return {};
    return std::string(reinterpret_cast<const char*>(e->data),
                       strnlen((const char*)e->data, e->size));
}

inline long Number(ExifData* data, ExifTag tag)
{
    ExifEntry* e = exif_data_get_entry(data, tag);
    if (!e || e->components != 1 || !e->data) return -1;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    if (e->format == EXIF_FORMAT_SHORT) return exif_get_short(e->data, order);
    if (e->format == EXIF_FORMAT_LONG) return long(exif_get_long(e->data, order));
    return -1;
}

inline void ReadExif(const std::string& payload, JpegFacts& f)
{
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(payload.data()),
                        unsigned(payload.size()));
    f.exif = true;
    f.make = Text(data, EXIF_TAG_MAKE);
    f.model = Text(data, EXIF_TAG_MODEL);
    f.taken = Text(data, EXIF_TAG_DATE_TIME_ORIGINAL);
    const long orientation = Number(data, EXIF_TAG_ORIENTATION);
    f.orientation = orientation < 0 ? 0 : int(orientation);
    f.pixelWidth = Number(data, EXIF_TAG_PIXEL_X_DIMENSION);
    f.pixelHeight = Number(data, EXIF_TAG_PIXEL_Y_DIMENSION);
    f.thumbnail = data->data && data->size > 0;
    exif_data_unref(data);
}

} // namespace JpegFactsDetail

inline JpegFacts JpegFactsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    JpegFacts f;
    auto starts = [](const std::string& payload, const char* header, std::size_t n) {
        return payload.compare(0, n, header, n) == 0;
    };
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && std::uint8_t(bytes[at]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(bytes[at + 1]);
        const std::size_t length = std::uint8_t(bytes[at + 2]) << 8 | std::uint8_t(bytes[at + 3]);
        if (marker == 0xDA) {
            f.read = true;
            break;
        }
        if (length < 2 || at + 2 + length > bytes.size()) break;
        const std::string payload = bytes.substr(at + 4, length - 2);
        if (marker == 0xE1 && !f.exif && starts(payload, "Exif\0\0", 6))
            JpegFactsDetail::ReadExif(payload, f);
        if (marker == 0xE1 && starts(payload, "http://ns.adobe.com/xap/1.0/\0", 29))
            f.xmp += payload;
        if (marker == 0xE2 && starts(payload, "ICC_PROFILE\0", 12)) f.profile += payload;
        if ((marker == 0xC0 || marker == 0xC2) && payload.size() >= 5) {
            f.height = std::uint8_t(payload[1]) << 8 | std::uint8_t(payload[2]);
            f.width = std::uint8_t(payload[3]) << 8 | std::uint8_t(payload[4]);
        }
        at += 2 + length;
    }
    return f;
}

// An EXIF block fitted to a picture saved upright: orientation 1, the frame's size, no thumbnail.
inline void ExpectFittedExif(const JpegFacts& saved)
{
    EXPECT_EQ(saved.orientation, 1);
    EXPECT_EQ(saved.pixelWidth, saved.width);
    EXPECT_EQ(saved.pixelHeight, saved.height);
    EXPECT_FALSE(saved.thumbnail);
}

// What a save keeps of its source: the capture date, the camera, the profile and the XMP packet.
inline void ExpectKeptFrom(const JpegFacts& saved, const JpegFacts& source)
{
    EXPECT_EQ(saved.exif, source.exif);
    EXPECT_EQ(saved.taken, source.taken);
    EXPECT_EQ(saved.make, source.make);
    EXPECT_EQ(saved.model, source.model);
    EXPECT_EQ(saved.profile, source.profile);
    EXPECT_EQ(saved.xmp, source.xmp);
    if (saved.exif) ExpectFittedExif(saved);
}

inline void ExpectNoMetadata(const JpegFacts& saved)
{
    EXPECT_FALSE(saved.exif);
    EXPECT_EQ(saved.profile, "");
    EXPECT_EQ(saved.xmp, "");
}
