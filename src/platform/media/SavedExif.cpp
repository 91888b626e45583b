#include "platform/media/SavedExif.h"

#include "platform/media/ExifLayout.h"
#include "platform/media/JpegSession.h"

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>
#include <libexif/exif-mem.h>

#include <cstdarg>
#include <cstdint>

namespace Osp::Media {

namespace {

// libexif's allocator, its data and its log, held together so that the data's buffers are
// freed by the allocator that made them.
class LoadedExif
{
public:
    LoadedExif()
        : mMem(exif_mem_new_default()), mData(mMem ? exif_data_new_mem(mMem) : nullptr),
          mLog(mMem ? exif_log_new_mem(mMem) : nullptr)
    {}
    LoadedExif(const LoadedExif&) = delete;
    LoadedExif& operator=(const LoadedExif&) = delete;
    ~LoadedExif()
    {
        if (mData) exif_data_unref(mData);
        if (mLog) exif_log_unref(mLog);
        if (mMem) exif_mem_unref(mMem);
    }

    // False when the block is damaged: libexif said so, ran out of memory, read no entry, or
    // would have left some out.
    bool Load(const unsigned char* payload, std::size_t size)
    {
        if (!mData || !mLog || !IsWholeExif(payload, size)) return false;
        exif_log_set_func(mLog, OnLog, &mDamaged);
        exif_data_log(mData, mLog);
        // Left on, libexif adds the entries it holds mandatory and "repairs" others: the
        // block would describe what libexif expects rather than what the camera wrote.
        exif_data_unset_option(mData, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(mData, payload, static_cast<unsigned int>(size));
        unsigned entries = 0;
        for (ExifContent* ifd : mData->ifd) entries += ifd->count;
        return !mDamaged && entries > 0;
    }

    ExifData* Data() const { return mData; }
    ExifMem* Mem() const { return mMem; }

private:
    static void OnLog(ExifLog*, ExifLogCode code, const char*, const char*, va_list, void* damaged)
    {
        if (code == EXIF_LOG_CODE_CORRUPT_DATA || code == EXIF_LOG_CODE_NO_MEMORY)
            *static_cast<bool*>(damaged) = true;
    }

    ExifMem* mMem;
    ExifData* mData;
    ExifLog* mLog;
    bool mDamaged = false;
};

// Puts `tag` into `ifd` as one value of `format` (SHORT or LONG), in place of the tag wherever
// it stood, whatever its type there.
bool Put(LoadedExif& block, ExifIfd ifd, ExifTag tag, ExifFormat format, std::uint32_t value)
{
    ExifData* data = block.Data();
    for (ExifContent* content : data->ifd)
        while (ExifEntry* old = exif_content_get_entry(content, tag))
            exif_content_remove_entry(content, old);
    ExifEntry* e = exif_entry_new_mem(block.Mem());
    if (!e) return false;
    e->tag = tag;
    e->format = format;
    e->components = 1;
    e->size = exif_format_get_size(format);
    e->data = static_cast<unsigned char*>(exif_mem_alloc(block.Mem(), e->size));
    if (e->data) {
        const ExifByteOrder order = exif_data_get_byte_order(data);
        if (format == EXIF_FORMAT_SHORT)
            exif_set_short(e->data, order, static_cast<ExifShort>(value));
        else
            exif_set_long(e->data, order, value);
        exif_content_add_entry(data->ifd[ifd], e);
    }
    const bool put = e->data != nullptr;
    exif_entry_unref(e);
    return put;
}

void DropThumbnail(LoadedExif& block)
{
    ExifData* data = block.Data();
    exif_mem_free(block.Mem(), data->data);
    data->data = nullptr;
    data->size = 0;
    ExifContent* ifd1 = data->ifd[EXIF_IFD_1];
    while (ifd1->count > 0) exif_content_remove_entry(ifd1, ifd1->entries[ifd1->count - 1]);
}

} // namespace

std::vector<unsigned char> ExifForSavedPicture(const unsigned char* payload, std::size_t size,
                                               const Graphics::Dimension& saved)
{
    std::vector<unsigned char> out;
    LoadedExif block;
    if (!payload || size == 0 || size > kMaxSegmentBytes || !block.Load(payload, size)) return out;
    DropThumbnail(block);
    const struct
    {
        ExifIfd ifd;
        ExifTag tag;
        ExifFormat format;
        std::uint32_t value;
    } settings[] = {
        {EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1},
        {EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, EXIF_FORMAT_LONG, std::uint32_t(saved.width)},
        {EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, EXIF_FORMAT_LONG, std::uint32_t(saved.height)},
    };
    for (const auto& s : settings)
        if (!Put(block, s.ifd, s.tag, s.format, s.value)) return out;
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(block.Data(), &bytes, &length);
    if (bytes && length > 0 && length <= kMaxSegmentBytes) out.assign(bytes, bytes + length);
    exif_mem_free(block.Mem(), bytes);
    return out;
}

} // namespace Osp::Media
