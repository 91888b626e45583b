#include "platform/media/PictureFile.h"

#include "platform/io/ErrnoResult.h"
#include "platform/io/VirtualFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Media {

namespace {

// libjpeg reads 4 KB at a time, and stdio would fetch each with its own system call.
constexpr std::size_t kStreamBuffer = 64 * 1024;

} // namespace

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
    if (mFd < 0) return Io::ResultFromErrno(errno);
    struct stat st
    {};
    if (fstat(mFd, &st) != 0) return Io::ResultFromErrno(errno);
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
    if (mStream || mFd < 0) return mStream;
    mStream = fdopen(mFd, "rb");
    mBuffer.reset(new (std::nothrow) char[kStreamBuffer]);
    if (mStream && mBuffer) setvbuf(mStream, mBuffer.get(), _IOFBF, kStreamBuffer);
    return mStream;
}

} // namespace Osp::Media
