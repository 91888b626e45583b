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
    // Non-blocking, so that a FIFO or a device named like a picture never stalls the caller
    // in open; only regular files are read, in blocking mode again.
    mFd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (mFd < 0) return Io::ResultFromErrno(errno);
    struct stat st
    {};
    if (fstat(mFd, &st) != 0) return Io::ResultFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return Base::E_UNSUPPORTED_FORMAT;
    const int flags = fcntl(mFd, F_GETFL);
    if (flags < 0 || fcntl(mFd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Io::ResultFromErrno(errno);
    return Base::E_SUCCESS;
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
