#include "platform/media/PictureFile.h"

#include "platform/io/VirtualFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Media {

namespace {

struct ErrnoResult
{
    int error;
    Base::result result;
};

constexpr ErrnoResult kErrnoResults[] = {
    {ENOENT, Base::E_FILE_NOT_FOUND},     {ENOTDIR, Base::E_FILE_NOT_FOUND},
    {EACCES, Base::E_ILLEGAL_ACCESS},     {EPERM, Base::E_ILLEGAL_ACCESS},
    {EEXIST, Base::E_FILE_ALREADY_EXIST}, {ENOMEM, Base::E_OUT_OF_MEMORY},
    {EISDIR, Base::E_UNSUPPORTED_FORMAT},
};

} // namespace

Base::result ResultFromErrno(int error)
{
    for (const ErrnoResult& e : kErrnoResults)
        if (e.error == error) return e.result;
    return Base::E_IO;
}

PictureFile::~PictureFile()
{
    if (mStream)
        std::fclose(mStream); // owns mFd from fdopen on
    else if (mFd >= 0)
        close(mFd);
}

Base::result PictureFile::Open(const Base::String& path)
{
    std::string real;
    Base::result r = Io::VirtualFolders::ToReal(path, real);
    if (Base::IsFailed(r)) return r;
    mFd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0) return ResultFromErrno(errno);
    struct stat st
    {};
    if (fstat(mFd, &st) != 0) return ResultFromErrno(errno);
    return S_ISREG(st.st_mode) ? Base::E_SUCCESS : Base::E_UNSUPPORTED_FORMAT;
}

std::size_t PictureFile::ReadHead(unsigned char* bytes, std::size_t size) const
{
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = pread(mFd, bytes + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::FILE* PictureFile::Stream()
{
    if (!mStream && mFd >= 0) mStream = fdopen(mFd, "rb");
    return mStream;
}

} // namespace Osp::Media
