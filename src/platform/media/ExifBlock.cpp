/*
 * Loads an EXIF block into libexif's structures and copies out what is wanted, so the returned
 * facts do not depend on the library's data, which is released on return.
 */
#include "platform/media/ExifBlock.h"

#include <libexif/exif-data.h>

#include <memory>

namespace Osp::Media {

namespace {

constexpr int kMinOrientation = 1;
constexpr int kMaxOrientation = 8;

struct ExifDataDeleter
{
    void operator()(ExifData* d) const { exif_data_unref(d); }
};

int OrientationOf(ExifData* data)
{
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The size is checked because exif_get_short reads two bytes whatever the entry holds.
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components != 1 || e->size < 2) return 0;
    // Bytes 00 06 give 6 in Motorola order, but 1536 in Intel order, which the range check turns
    // into 0.
    int value = exif_get_short(e->data, exif_data_get_byte_order(data));
    return value >= kMinOrientation && value <= kMaxOrientation ? value : 0;
}

} // namespace

ExifFacts ReadExif(const unsigned char* payload, std::size_t size, bool withThumbnail)
{
    ExifFacts facts;
    if (!payload || size == 0) return facts;
    std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
    if (!data) return facts;
    // Left on, libexif "repairs" entries, turning an orientation of the wrong type into a
    // valid-looking one.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // The option has to be cleared before this call, as the repair is part of loading.
    exif_data_load_data(data.get(), payload, static_cast<unsigned int>(size));
    facts.orientation = OrientationOf(data.get());
    if (withThumbnail && data->data && data->size > 0)
        facts.thumbnail.assign(data->data, data->data + data->size);
    return facts;
}

} // namespace Osp::Media
