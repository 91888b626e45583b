/*
 * Recognises a picture format by comparing the opening bytes with a table of signatures, giving
 * IMG_FORMAT_NONE when none fits.
 */
#include "platform/media/FormatProbe.h"

#include "platform/media/PictureFile.h"

#include <cstring>
#include <string_view>

namespace Osp::Media {

namespace {

struct Signature
{
    std::string_view magic;
    ImageFormat format;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {"\xFF\xD8\xFF"sv, IMG_FORMAT_JPG}, {"\x89PNG\r\n\x1A\n"sv, IMG_FORMAT_PNG},
    {"GIF87a"sv, IMG_FORMAT_GIF},       {"GIF89a"sv, IMG_FORMAT_GIF},
    {"BM"sv, IMG_FORMAT_BMP},
};

} // namespace

ImageFormat ProbeFormat(const unsigned char* head, std::size_t size)
{
    // Size is tested before the compare, so a short head is not overread: two bytes can match "BM"
    // but not the three-byte JPEG signature.
    for (const Signature& s : kSignatures)
        if (size >= s.magic.size() && std::memcmp(head, s.magic.data(), s.magic.size()) == 0)
            return s.format;
    return IMG_FORMAT_NONE;
}

ImageFormat ProbeFormat(const PictureFile& file)
{
    unsigned char head[kProbeBytes];
    // The count from ReadHead bounds the compare, keeping unfilled bytes of head out of it.
    return ProbeFormat(head, file.ReadHead(head, sizeof head));
}

} // namespace Osp::Media
