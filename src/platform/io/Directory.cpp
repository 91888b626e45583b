/*
 * Lists and creates real folders named by virtual path. Construct checks the folder but keeps only
 * the virtual path, so ReadN resolves it again and reports a folder that has vanished or been
 * unmounted since. ReadN copies the whole listing into an enumerator, which MoveNext and
 * GetCurrentDirEntry then walk without touching the disk. Directory's methods leave their outcome
 * as the thread's last result.
 */
#include "platform/io/Directory.h"

#include "platform/io/ErrnoResult.h"
#include "platform/io/VirtualFolders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>

namespace Osp::Io {

namespace {

// A link or an entry of unknown type is classified by what it points to (stat); a link that
// points nowhere is a file.
bool isDirectoryEntry(DIR* dir, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat st;
    // The name is looked up relative to the open folder, so no full path is built; flag 0 makes
    // fstatat follow links.
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

struct DirCloser
{
    void operator()(DIR* d) const { ::closedir(d); }
};

} // namespace

Base::result DirEnumerator::MoveNext()
{
    // With three entries the index goes from -1 through 0, 1 and 2, then parks at 3, so further
    // calls keep failing and there is no current entry until Reset. An empty listing parks at 0 at
    // once.
    if (mIndex + 1 >= static_cast<int>(mEntries.size())) {
        mIndex = static_cast<int>(mEntries.size());
        return Base::E_OUT_OF_RANGE;
    }
    ++mIndex;
    return Base::E_SUCCESS;
}

DirEntry DirEnumerator::GetCurrentDirEntry() const
{
    if (mIndex < 0 || mIndex >= static_cast<int>(mEntries.size())) {
        Base::SetLastResult(Base::E_INVALID_STATE);
        return DirEntry();
    }
    Base::SetLastResult(Base::E_SUCCESS);
    return mEntries[std::size_t(mIndex)];
}

void DirEnumerator::Reset()
{
    mIndex = -1;
}

Base::result Directory::Construct(const Base::String& path)
{
    std::string real;
    if (VirtualFolders::ToReal(path, real) != Base::E_SUCCESS)
        return Report(Base::E_ILLEGAL_ACCESS);
    struct stat st;
    if (::stat(real.c_str(), &st) != 0) return Report(ResultFromErrno(errno));
    if (!S_ISDIR(st.st_mode)) return Report(Base::E_INVALID_ARG);
    mPath = path;
    return Report(Base::E_SUCCESS);
}

DirEnumerator* Directory::ReadN()
{
    std::string real;
    if (mPath.IsEmpty() || VirtualFolders::ToReal(mPath, real) != Base::E_SUCCESS) {
        Report(mPath.IsEmpty() ? Base::E_INVALID_STATE : Base::E_ILLEGAL_ACCESS);
        return nullptr;
    }
    std::unique_ptr<DIR, DirCloser> dir(::opendir(real.c_str()));
    if (!dir) {
        Report(ResultFromErrno(errno));
        return nullptr;
    }
    auto list = std::unique_ptr<DirEnumerator>(new (std::nothrow) DirEnumerator);
    if (!list) {
        Report(Base::E_OUT_OF_MEMORY);
        return nullptr;
    }
    try {
        for (;;) {
            // readdir returns null both at the end and on an error, and only an error sets errno.
            // It is cleared before each call because isDirectoryEntry may have set it for the
            // previous entry.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) break;
            DirEntry e;
            e.mName = Base::String(entry->d_name);
            e.mDirectory = isDirectoryEntry(dir.get(), *entry);
            list->mEntries.push_back(std::move(e));
        }
    } catch (const std::bad_alloc&) {
        Report(Base::E_OUT_OF_MEMORY);
        return nullptr;
    }
    if (errno != 0) {
        Report(ResultFromErrno(errno));
        return nullptr;
    }
    Report(Base::E_SUCCESS);
    return list.release();
}

Base::result Directory::Create(const Base::String& path, bool createParents)
{
    std::string real;
    if (VirtualFolders::ToReal(path, real) != Base::E_SUCCESS)
        return Report(Base::E_ILLEGAL_ACCESS);
    if (!createParents) {
        if (::mkdir(real.c_str(), 0777) != 0) return Report(ResultFromErrno(errno));
        return Report(Base::E_SUCCESS);
    }
    std::error_code ec;
    const bool made = std::filesystem::create_directories(real, ec);
    if (ec) return Report(ResultFromErrno(ec.value()));
    // create_directories gives false without an error when the folder was already there.
    return Report(made ? Base::E_SUCCESS : Base::E_FILE_ALREADY_EXIST);
}

} // namespace Osp::Io
