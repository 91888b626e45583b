/*
 * Keeps the fixed table that ties each target's name to its function, for listing or for lookup by
 * name.
 */
#include "FuzzEntries.h"

namespace VerbeloFuzz {

namespace {

constexpr Entry kEntries[] = {
    {"decode-jpeg", DecodeJpeg},    {"decode-png", DecodePng},   {"decode-bmp", DecodeBmp},
    {"metadata", ReadMetadata},     {"edit-list", ReadEditList}, {"record-file", ReadRecordFile},
    {"registry", ReadRegistryEdit},
};

} // namespace

std::span<const Entry> Entries()
{
    return kEntries;
}

const Entry* FindEntry(const std::string& name)
{
    // `name` is a std::string, so this compares characters, not pointers.
    for (const Entry& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

} // namespace VerbeloFuzz
