// A picture file opened for reading by its virtual path: regular files only, so that a folder
// named like a picture is refused before any decoder sees it.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace Osp::Media {

class PictureFile
{
public:
    PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile();

    // E_FILE_NOT_FOUND, E_ILLEGAL_ACCESS (outside the folders, or no permission),
    // E_UNSUPPORTED_FORMAT (not a regular file) or E_IO.
    Base::result Open(const Base::String& path);

    int Descriptor() const { return mFd; }
    // Up to `size` bytes from the start of the file, without moving the read position.
    std::size_t ReadHead(unsigned char* bytes, std::size_t size) const;
    // A stdio stream over the file, made on first use; null when it cannot be had.
    std::FILE* Stream();

private:
    int mFd = -1;
    std::FILE* mStream = nullptr;
    std::unique_ptr<char[]> mBuffer; // the stream's buffer, freed after the stream is closed
};

} // namespace Osp::Media
