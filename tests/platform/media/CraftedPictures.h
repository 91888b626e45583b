// Picture files made in code for the decoder tests: small JPEG, PNG and BMP files, and the
// crafted variants that the decoder's guards must stop (huge declared sizes, floods of scans
// and markers, odd EXIF blocks). Bytes are held in std::string.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <turbojpeg.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Crafted {

// Opaque BGRA words with smooth gradients and a white block in the top-left quarter, so that
// a turn or a mirror moves a feature that block means can find.
inline std::vector<std::uint32_t> Pattern(int w, int h)
{
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t r = 255u * x / (w > 1 ? w - 1 : 1), g = 255u * y / (h > 1 ? h - 1 : 1);
            std::uint32_t b = 128;
            if (x < w / 4 && y < h / 4) r = g = b = 255;
            px[std::size_t(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return px;
}

// Every pixel different and hard to compress: keeps the encoder busy.
inline std::vector<std::uint32_t> Noise(int w, int h, std::uint32_t seed = 1)
{
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (auto& p : px) {
        seed = seed * 1664525u + 1013904223u;
        p = 0xFF000000u | (seed >> 8);
    }
    return px;
}

inline std::string JpegOf(const std::vector<std::uint32_t>& px, int w, int h, int flags = 0,
                          int subsamp = TJSAMP_420, int quality = 90)
{
    tjhandle t = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(t, reinterpret_cast<const unsigned char*>(px.data()), w, w * 4, h,
                         TJPF_BGRA, &out, &size, subsamp, quality, flags);
    tjDestroy(t);
    if (rc != 0) throw std::runtime_error("tjCompress2 failed");
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    return bytes;
}

inline std::string Jpeg(int w, int h, int flags = 0)
{
    return JpegOf(Pattern(w, h), w, h, flags);
}

inline std::string QtEncoded(int w, int h, const char* format)
{
    std::vector<std::uint32_t> px = Pattern(w, h);
    QImage image(reinterpret_cast<const uchar*>(px.data()), w, h, w * 4, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline std::string Segment(unsigned char marker, const std::string& payload)
{
    std::size_t length = payload.size() + 2;
    std::string s = {char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)};
    return s + payload;
}

// Offset of the first marker `code` among the segments before the first scan, or npos.
inline std::size_t FindMarker(const std::string& jpeg, unsigned char code)
{
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF) {
        std::uint8_t m = std::uint8_t(jpeg[at + 1]);
        if (m == code) return at;
        if (m == 0xDA) break;
        at += 2 + (std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]));
    }
    return std::string::npos;
}

inline std::string AfterSoi(const std::string& jpeg, const std::string& inserted)
{
    return jpeg.substr(0, 2) + inserted + jpeg.substr(2);
}

// The same JPEG with the frame header declaring another size.
inline std::string WithDeclaredSize(std::string jpeg, int w, int h)
{
    std::size_t sof = FindMarker(jpeg, 0xC0);
    if (sof == std::string::npos) sof = FindMarker(jpeg, 0xC2);
    jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

// `count` copies of the first scan's header inserted before it: scans without any data.
inline std::string WithEmptyScans(const std::string& jpeg, int count)
{
    std::size_t sos = FindMarker(jpeg, 0xDA);
    std::size_t length = std::uint8_t(jpeg[sos + 2]) << 8 | std::uint8_t(jpeg[sos + 3]);
    std::string header = jpeg.substr(sos, 2 + length), copies;
    for (int i = 0; i < count; ++i) copies += header;
    return jpeg.substr(0, sos) + copies + jpeg.substr(sos);
}

inline std::string WithMarkers(const std::string& jpeg, int count, unsigned char marker = 0xFE)
{
    std::string flood;
    for (int i = 0; i < count; ++i) flood += Segment(marker, "");
    return AfterSoi(jpeg, flood);
}

inline void PutLe(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// An APP1 EXIF segment (little-endian TIFF) with one orientation entry of the given TIFF type
// (3 SHORT, 4 LONG) and, when given, an embedded JPEG thumbnail.
inline std::string ExifSegment(std::uint32_t orientation, int type = 3,
                               const std::string& thumbnail = "")
{
    std::string tiff = "II";
    PutLe(tiff, 42, 2);
    PutLe(tiff, 8, 4);
    PutLe(tiff, 1, 2); // IFD0: one entry
    PutLe(tiff, 0x0112, 2);
    PutLe(tiff, std::uint32_t(type), 2);
    PutLe(tiff, 1, 4);
    PutLe(tiff, orientation, 4);
    const std::uint32_t ifd1 = 8 + 18, data = ifd1 + 30;
    PutLe(tiff, thumbnail.empty() ? 0 : ifd1, 4);
    if (!thumbnail.empty()) {
        PutLe(tiff, 2, 2);
        PutLe(tiff, 0x0201, 2), PutLe(tiff, 4, 2), PutLe(tiff, 1, 4), PutLe(tiff, data, 4);
        PutLe(tiff, 0x0202, 2), PutLe(tiff, 4, 2), PutLe(tiff, 1, 4);
        PutLe(tiff, std::uint32_t(thumbnail.size()), 4);
        PutLe(tiff, 0, 4);
        tiff += thumbnail;
    }
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The same PNG with its IHDR declaring another size (the chunk's CRC made right again).
inline std::string PngWithDeclaredSize(std::string png, std::uint32_t w, std::uint32_t h)
{
    const std::size_t ihdr = 8; // length(4) "IHDR"(4) width(4) height(4) ...
    for (int i = 0; i < 4; ++i) {
        png[ihdr + 8 + i] = char((w >> (24 - 8 * i)) & 0xFF);
        png[ihdr + 12 + i] = char((h >> (24 - 8 * i)) & 0xFF);
    }
    std::uint32_t crc = Crc32(png.substr(ihdr + 4, 4 + 13));
    for (int i = 0; i < 4; ++i) png[ihdr + 8 + 13 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

} // namespace Crafted
