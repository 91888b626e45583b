// Files by virtual path (see VirtualFolders).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <cstdint>

namespace Osp::Io {

class FileAttributes : public Base::Object
{
public:
    std::int64_t GetFileSize() const { return mSize; }
    bool IsDirectory() const { return mDirectory; }

private:
    friend class File;
    std::int64_t mSize = 0;
    bool mDirectory = false;
};

class File
{
public:
    static bool IsFileExist(const Base::String& path);    // files and folders; sets the last result
    static Base::result Remove(const Base::String& path); // a file, never a folder
    static Base::result GetAttributes(const Base::String& path, FileAttributes& out);
};

} // namespace Osp::Io
