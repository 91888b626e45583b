// fuzz-seeds <corpus folder>: writes small seeds for every fuzz target into
// <corpus folder>/<target>/, beside the shared test pictures that run-fuzzers copies there.
// Pictures are made in code (each kind and pixel layout the readers meet, EXIF orientations
// and thumbnails); texts are the forms the editor and the tool write.
#include "platform/media/CraftedPictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// `target` becomes the folder and `name` the file, so the pair must be unique or a later seed
// overwrites an earlier one. `bytes` is a std::string because the contents may include zero bytes.
struct Seed
{
    const char* target;
    const char* name;
    std::string bytes;
};

// Draws the pattern as ARGB32, converts it to the wanted layout and lets Qt encode it in memory as
// `kind`.
std::string QtPicture(int w, int h, QImage::Format format, const char* kind)
{
    const std::vector<std::uint32_t> px = Crafted::Pattern(w, h);
    // This constructor wraps the pixels without copying them, so `px` must outlive `argb`. The row
    // length is given as w * 4 bytes, as the pattern has no padding.
    const QImage argb(reinterpret_cast<const uchar*>(px.data()), w, h, w * 4,
                      QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    argb.convertToFormat(format).save(&buffer, kind);
    return bytes.toStdString();
}

// Lowest byte first whatever the machine's own order: 260, which is 0x104, gives the bytes 04 01
// and then six zeros.
std::string Little64(std::uint64_t v)
{
    std::string s;
    for (int i = 0; i < 8; ++i) s += char(v >> (8 * i) & 0xFF);
    return s;
}

// Registry values as the registry entry reads them: a kind byte (0 missing, 1 integer,
// 2 text, 3 blob, 4 real), then its bytes.
std::string Integer(std::int64_t v)
{
    // The cast keeps the two's complement bits, so -1 is written as eight FF bytes.
    return "\x01" + Little64(std::uint64_t(v));
}
std::string Text(const std::string& t)
{
    // The length is a single byte, so a text may have at most 255 bytes for it to be true.
    // Text("100") gives 02 03 and then the three characters.
    return "\x02" + std::string(1, char(t.size())) + t;
}
std::string Blob(const std::string& t)
{
    // Laid out like Text apart from the kind byte, which lets the "odd-kinds" seed offer the same
    // path under a kind that differs from the one in "edit".
    return "\x03" + std::string(1, char(t.size())) + t;
}

std::vector<Seed> Seeds()
{
    const std::string thumbnail = Crafted::Jpeg(16, 12);
    // The missing value in "odd-kinds" is written as std::string(1, '\0'), because a "\0" literal
    // would be taken as a C string and add nothing.
    std::vector<Seed> seeds = {
        {"decode-jpeg", "baseline", Crafted::Jpeg(47, 33)},
        {"decode-jpeg", "progressive", Crafted::Jpeg(61, 43, TJFLAG_PROGRESSIVE)},
        {"decode-jpeg", "grey", Crafted::JpegOf(Crafted::Pattern(35, 21), 35, 21, 0, TJSAMP_GRAY)},
        {"decode-jpeg", "444", Crafted::JpegOf(Crafted::Pattern(29, 37), 29, 37, 0, TJSAMP_444)},
        {"decode-png", "argb", QtPicture(47, 33, QImage::Format_ARGB32, "png")},
        {"decode-png", "rgb", QtPicture(33, 47, QImage::Format_RGB888, "png")},
        {"decode-png", "indexed", QtPicture(31, 17, QImage::Format_Indexed8, "png")},
        {"decode-png", "grey", QtPicture(19, 23, QImage::Format_Grayscale8, "png")},
        {"decode-png", "mono", QtPicture(41, 9, QImage::Format_Mono, "png")},
        {"decode-png", "deep", QtPicture(13, 11, QImage::Format_RGBA64, "png")},
        {"decode-bmp", "argb", QtPicture(47, 33, QImage::Format_ARGB32, "bmp")},
        {"decode-bmp", "rgb", QtPicture(33, 47, QImage::Format_RGB888, "bmp")},
        {"decode-bmp", "indexed", QtPicture(31, 17, QImage::Format_Indexed8, "bmp")},
        {"decode-bmp", "mono", QtPicture(41, 9, QImage::Format_Mono, "bmp")},
        {"metadata", "png", QtPicture(47, 33, QImage::Format_ARGB32, "png")},
        {"metadata", "bmp", QtPicture(47, 33, QImage::Format_RGB888, "bmp")},
        {"metadata", "long-orientation",
         Crafted::AfterSoi(Crafted::Jpeg(47, 33), Crafted::ExifSegment(6, 4))},
        {"edit-list", "empty", "funSTDSETIRRV"},
        {"edit-list", "crop-blur", "12,40,300,200;0,0,-2,-2;"},
        {"edit-list", "scale-edges", "640,480,-1,-1;0,0,-4,-4;0,0,-3,-3;"},
        {"edit-list", "extremes", "-2147483648,2147483647,8,8;"},
        {"edit-list", "not-numbers", "a,,+1,-;1,2,3;"},
        {"record-file", "full",
         "# an edit\npath=/tmp/pic.jpg\nformat=argb8888\nwhite-balance=1\nauto-levels=0\n"
         "brightness=120\ngamma=50\ncontrast=100\nsaturation=0\nnegative=1\nflip-rotate=5\n"
         "ops=12,40,300,200;0,0,-2,-2;\n"},
        {"record-file", "small", "format = rgb565\r\n\r\n  ops=funSTDSETIRRV\n"},
        {"registry", "edit",
         Text("/tmp/pic.jpg") + Integer(1) + Integer(0) + Integer(1) + Integer(120) + Integer(50) +
             Integer(100) + Integer(100) + Integer(0) + Integer(4) +
             Text("12,40,300,200;0,0,-2,-2;")},
        {"registry", "odd-kinds",
         Blob("/tmp/pic.jpg") + "\x04" + Little64(0x4000000000000000u) + Integer(1LL << 40) +
             std::string(1, '\0') + Text("100") + Integer(-1) + Integer(260) + Text("\xff\xfe")},
    };
    // Covers all eight EXIF orientations. The picture is 45 × 29, with unequal sides, so that a
    // turn which swaps them shows in the decoded size.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // Seed keeps only the pointer, so the names are literals, which last for the whole run; a
        // string built inside the loop would be gone before main uses it.
        static const char* const names[] = {"exif-1", "exif-2", "exif-3", "exif-4",
                                            "exif-5", "exif-6", "exif-7", "exif-8"};
        const std::string jpeg = Crafted::AfterSoi(
            Crafted::Jpeg(45, 29), Crafted::ExifSegment(std::uint32_t(orientation), 3, thumbnail));
        // The same bytes serve two targets, one that decodes the picture and one for its metadata,
        // giving 16 seeds from the 8 pictures.
        seeds.push_back({"decode-jpeg", names[orientation - 1], jpeg});
        seeds.push_back({"metadata", names[orientation - 1], jpeg});
    }
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage ends with 2, a failed write with 1, so a calling script can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds CORPUS-FOLDER\n");
        return 2;
    }
    for (const Seed& s : Seeds()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / s.target;
        // An existing folder is not an error here, which matters because several seeds share a
        // target and the corpus may already hold other files.
        std::filesystem::create_directories(folder);
        // Opening truncates, so another run replaces its own seeds and leaves files of other names
        // alone. Binary mode keeps the bytes as they are, including the line ends chosen in the
        // texts.
        std::ofstream out(folder / ("seed-" + std::string(s.name)), std::ios::binary);
        if (!out.write(s.bytes.data(), std::streamsize(s.bytes.size()))) {
            std::fprintf(stderr, "fuzz-seeds: cannot write into %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
