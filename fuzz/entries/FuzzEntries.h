// The entry points of the fuzz targets. Each takes any bytes, feeds them to the program's own
// reader as the program would meet them (a file on disk, a registry, a text), and answers ""
// or the contract the reader broke. A crash, a hang or a sanitizer report is a fault too; the
// fuzz targets and the regression test call the same entries.
//
// Threads: the entries share one scratch folder and the decode limits; one thread calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace VerbeloFuzz {

using Bytes = std::span<const std::uint8_t>;

// JPEG, PNG or BMP files through Image::DecodeN, in both pixel formats, at full size and
// fitted into a box the input's length picks. Input the probe takes for another kind is
// left alone, so that each target stays on its decoder.
std::string DecodeJpeg(Bytes input);
std::string DecodePng(Bytes input);
std::string DecodeBmp(Bytes input);
// A picture file's metadata (size, EXIF orientation) and its embedded thumbnail.
std::string ReadMetadata(Bytes input);
// The non-reversible list as the registry stores it, read as UTF-8.
std::string ReadEditList(Bytes input);
// A verbelo-cli record file.
std::string ReadRecordFile(Bytes input);
// A registry file whose eleven edit keys hold values made from the input, then the edit read
// from it as the editor reads it at start.
std::string ReadRegistryEdit(Bytes input);

struct Entry
{
    const char* name; // the target's name, and its folder of regression files
    std::string (*run)(Bytes input);
};

std::span<const Entry> Entries();
// Null for an unknown name.
const Entry* FindEntry(const std::string& name);

} // namespace VerbeloFuzz
