#include "platform/media/ExifLayout.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace Osp::Media {

namespace {

constexpr std::size_t kHeaderBytes = 6; // "Exif\0\0", then the TIFF structure
constexpr std::size_t kEntryBytes = 12;
// IFD 0, EXIF, GPS, interoperability: more means pointers that lead in a circle.
constexpr int kMaxIfds = 4;
// The tags whose value is the offset of another IFD: EXIF, GPS, interoperability.
constexpr std::uint16_t kIfdPointers[] = {0x8769, 0x8825, 0xA005};
// Bytes of one value of each TIFF type 1 .. 12 (index 0 and beyond 12: unknown).
constexpr unsigned kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

class Tiff
{
public:
    Tiff(const unsigned char* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

    // The byte order, the number 42, then the offset of IFD 0.
    bool Header(std::uint32_t& firstIfd)
    {
        if (mSize < 8) return false;
        mIntel = std::memcmp(mBytes, "II", 2) == 0;
        if (!mIntel && std::memcmp(mBytes, "MM", 2) != 0) return false;
        firstIfd = Get(4, 4);
        return Get(2, 2) == 42;
    }

    // The IFD at `at`, and the IFDs its pointers lead to, are inside; `walked` counts them.
    bool Ifd(std::uint32_t at, int& walked)
    {
        if (++walked > kMaxIfds || at > mSize || mSize - at < 2) return false;
        const std::uint32_t count = Get(at, 2);
        if ((mSize - at - 2) / kEntryBytes < count) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t entry = at + 2 + i * kEntryBytes;
            const std::uint32_t tag = Get(entry, 2), type = Get(entry + 2, 2);
            if (type == 0 || type >= std::size(kTypeBytes)) return false;
            const std::uint64_t bytes = std::uint64_t(kTypeBytes[type]) * Get(entry + 4, 4);
            const std::uint32_t value = Get(entry + 8, 4);
            if (bytes > 4 && (value > mSize || bytes > mSize - value)) return false;
            for (std::uint16_t pointer : kIfdPointers)
                if (tag == pointer && !Ifd(value, walked)) return false;
        }
        return true;
    }

private:
    std::uint32_t Get(std::size_t at, int bytes) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint32_t b = mBytes[at + std::size_t(mIntel ? bytes - 1 - i : i)];
            v = v << 8 | b;
        }
        return v;
    }

    const unsigned char* mBytes;
    std::size_t mSize;
    bool mIntel = false;
};

} // namespace

bool IsWholeExif(const unsigned char* payload, std::size_t size)
{
    if (!payload || size < kHeaderBytes) return false;
    Tiff tiff(payload + kHeaderBytes, size - kHeaderBytes);
    std::uint32_t first = 0;
    int walked = 0;
    return tiff.Header(first) && tiff.Ifd(first, walked);
}

} // namespace Osp::Media
