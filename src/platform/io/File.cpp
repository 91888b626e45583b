/*
 * Answers questions about single paths and removes files, with no open handle or state kept
 * between calls. Each function first turns the virtual path into a real one, stops with
 * E_ILLEGAL_ACCESS if that is refused, and leaves its outcome as the thread's last result.
 */
#include "platform/io/File.h"

#include "platform/io/ErrnoResult.h"
#include "platform/io/VirtualFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Io {

bool File::IsFileExist(const Base::String& path)
{
    std::string real;
    if (VirtualFolders::ToReal(path, real) != Base::E_SUCCESS) {
        Report(Base::E_ILLEGAL_ACCESS);
        return false;
    }
    struct stat st;
    // stat follows links, so a link that points nowhere counts as missing here, though Remove can
    // still delete it.
    if (::stat(real.c_str(), &st) == 0) {
        Report(Base::E_SUCCESS);
        return true;
    }
    // A missing entry is an answer, not a failure; anything else means we could not tell.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    Report(missing ? Base::E_SUCCESS : ResultFromErrno(errno));
    return false;
}

Base::result File::Remove(const Base::String& path)
{
    std::string real;
    if (VirtualFolders::ToReal(path, real) != Base::E_SUCCESS)
        return Report(Base::E_ILLEGAL_ACCESS);
    struct stat st;
    // lstat looks at the link itself, so a link to a folder passes the folder check and unlink
    // takes away the link, not its target.
    if (::lstat(real.c_str(), &st) != 0) return Report(ResultFromErrno(errno));
    if (S_ISDIR(st.st_mode)) return Report(Base::E_INVALID_ARG);
    if (::unlink(real.c_str()) != 0) return Report(ResultFromErrno(errno));
    return Report(Base::E_SUCCESS);
}

Base::result File::GetAttributes(const Base::String& path, FileAttributes& out)
{
    std::string real;
    if (VirtualFolders::ToReal(path, real) != Base::E_SUCCESS)
        return Report(Base::E_ILLEGAL_ACCESS);
    struct stat st;
    if (::stat(real.c_str(), &st) != 0) return Report(ResultFromErrno(errno));
    out.mSize = static_cast<std::int64_t>(st.st_size);
    out.mDirectory = S_ISDIR(st.st_mode);
    return Report(Base::E_SUCCESS);
}

} // namespace Osp::Io
