// Layer-internal: the one door to Qt's PNG and BMP codecs, which live in a module of their own
// (libverbelo_qtcodecs.so) that links Qt's GUI library. A program that meets no PNG or BMP
// picture never loads it, so a program without a screen starts without that library and the
// forty it brings. Only plain data crosses: file descriptors, sizes and pixels.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Status codes of the module's functions.
enum VerbeloQtStatus
{
    VERBELO_QT_OK = 0,
    VERBELO_QT_INVALID_DATA = 1,
    VERBELO_QT_OUT_OF_MEMORY = 2,
    VERBELO_QT_REFUSED = 3, // by the caller's limit
};

// Given the size the header declares, the allocation limit in megabytes for Qt to read it
// with, or a negative number to refuse it unread.
using VerbeloQtLimit = int (*)(void* context, int width, int height);
// Takes the whole picture as ARGB32 rows (width x height, packed) and the first message the
// libraries gave while reading ("" for none); returns false for want of memory.
using VerbeloQtAccept = bool (*)(void* context, const std::uint32_t* pixels, int width, int height,
                                 const char* warning);
// Takes the encoded bytes.
using VerbeloQtBytes = void (*)(void* context, const char* bytes, std::size_t size);

struct VerbeloQtCodecs
{
    // The size the header of `format` ("png" or "bmp") declares, read from the open file.
    int (*readSize)(int fd, const char* format, int* width, int* height);
    // The picture: its header read and its size handed to `limit`, then, unless refused
    // (VERBELO_QT_REFUSED), read with that allocation limit; a picture read at another size
    // than declared is invalid data.
    int (*decode)(int fd, const char* format, void* context, VerbeloQtLimit limit,
                  VerbeloQtAccept accept);
    // BGRA rows `pitch` bytes apart as a PNG file.
    int (*encodePng)(const unsigned char* bgra, int width, int height, int pitch, void* context,
                     VerbeloQtBytes out);
};

// The module's one entry.
const VerbeloQtCodecs* VerbeloQtCodecsTable();
}

namespace Osp::Media {

// The module's functions, loaded on first use (the installed module beside the program, else
// the build tree's); null, with a message on standard error once, when it cannot be loaded.
const VerbeloQtCodecs* QtCodecs();

} // namespace Osp::Media
