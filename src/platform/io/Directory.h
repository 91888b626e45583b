// Folder listings by virtual path. Entries come in the order the file system gives them,
// "." and ".." included, as the platform lists them. A symbolic link counts as what it points
// to (a folder or a file); one that points nowhere counts as a file.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <memory>
#include <vector>

namespace Osp::Io {

class DirEntry : public Base::Object
{
public:
    Base::String GetName() const { return mName; }
    bool IsDirectory() const { return mDirectory; }
    bool IsHidden() const { return mName.StartsWith(".", 0); }

private:
    friend class Directory;
    Base::String mName;
    bool mDirectory = false;
};

class DirEnumerator : public Base::Object
{
public:
    // Before the first MoveNext there is no current entry.
    Base::result MoveNext(); // E_OUT_OF_RANGE after the last entry
    DirEntry GetCurrentDirEntry() const;
    void Reset();

private:
    friend class Directory;
    std::vector<DirEntry> mEntries;
    int mIndex = -1;
};

class Directory : public Base::Object
{
public:
    Base::result Construct(const Base::String& path); // the folder must exist
    DirEnumerator* ReadN(); // new enumerator, or null with the last result set
    // E_FILE_ALREADY_EXIST when something is already there (also with createParents); without
    // createParents a missing parent is E_FILE_NOT_FOUND.
    static Base::result Create(const Base::String& path, bool createParents = false);

private:
    Base::String mPath;
};

} // namespace Osp::Io
