/*
 * Writes bytes to a file so that the final name does not appear on half-written content. The path
 * is split into folder and name, and the folder is opened so that names resolve against its
 * descriptor. The bytes are written and flushed to an unnamed or temporarily named file, which is
 * then published by a link or rename, and last the folder is flushed. Without overwrite, a taken
 * name ends in an error or, given a NextFreeName, moves on to the next one.
 */
#include "platform/media/SafeWrite.h"

#include "platform/base/FaultPoints.h"
#include "platform/io/ErrnoResult.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Media {

namespace {

constexpr int kNameAttempts = 100;

// Process-wide. Best tries an unnamed file first; other values go to a named temporary, and
// NamedLinked also skips renameat2.
std::atomic<PublishWay> gWay{PublishWay::Best};

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : mFd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (mFd >= 0) close(mFd);
    }
    int Get() const { return mFd; }
    void Reset(int fd)
    {
        if (mFd >= 0) close(mFd);
        mFd = fd;
    }

private:
    int mFd;
};

// write may take only part of the bytes, so the loop goes on from where it stopped; zero progress
// becomes EIO instead of an endless loop.
Base::result WriteAll(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Io::ResultFromErrno(n < 0 ? errno : EIO);
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    // Flushed before the caller publishes, so the final name is not given to data still waiting in
    // memory.
    if (fsync(fd) != 0) return Io::ResultFromErrno(errno);
    Base::ReachFaultPoint(Base::FaultPoint::FileWritten);
    return Base::E_SUCCESS;
}

std::string TemporaryName()
{
    static std::atomic<unsigned> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    unsigned long long mix = static_cast<unsigned long long>(now) * 0x9E3779B97F4A7C15ull ^
                             (static_cast<unsigned long long>(getpid()) << 20) ^ counter++;
    // sizeof already counts the prefix's terminating zero, so 6 more fits exactly the six hex
    // digits of the 24 bits kept by the mask.
    char name[sizeof kTemporaryPrefix + 6];
    std::snprintf(name, sizeof name, "%s%06llx", kTemporaryPrefix, mix & 0xFFFFFF);
    return name;
}

// Removes temporaries older than kStaleTemporarySeconds: left by a writer that was killed.
void SweepStaleTemporaries(int dirFd)
{
    // A second descriptor, because closedir closes the one it lists and the caller still needs
    // dirFd.
    int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    const time_t staleBefore = time(nullptr) - kStaleTemporarySeconds;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0) continue;
        struct stat st
        {};
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < staleBefore)
            unlinkat(dirFd, e->d_name, 0);
    }
    closedir(dir);
}

// Where the bytes go under `name` and how a taken name is followed by the next one.
struct Target
{
    std::string folder; // with its trailing '/', or empty for the working folder
    std::string name;
    const NextFreeName* next = nullptr;

    // Moves on to the next name after a taken one; false when there is none.
    bool Advance()
    {
        // next rewrites the full path in place. The result must stay in the folder already open
        // and bring a different name, or publishing would miss the folder or retry the same name.
        // With folder "/a/", "/a/x2.jpg" gives "x2.jpg", while "/b/x.jpg" is refused.
        if (!next || !*next) return false;
        std::string path = folder + name;
        if (!(*next)(path) || path.compare(0, folder.size(), folder) != 0) return false;
        std::string moved = path.substr(folder.size());
        if (moved.empty() || moved == name || moved.find('/') != std::string::npos) return false;
        name = std::move(moved);
        return true;
    }
};

// Publishes by `link` (one try for one name), following taken names while the target can.
template <class Link> Base::result PublishUnderFreeName(Target& target, const Link& link)
{
    // When not overwriting, the link itself tests for a taken name, so a file that appeared after
    // WriteTarget's early check is still kept.
    for (;;) {
        const Base::result r = link(target.name);
        if (r != Base::E_FILE_ALREADY_EXIST || !target.Advance()) return r;
    }
}

// The unnamed way: nothing is ever visible until the link under the final name.
Base::result WriteUnnamed(int dirFd, int fileFd, Target& target, const unsigned char* bytes,
                          std::size_t size)
{
    Base::result r = WriteAll(fileFd, bytes, size);
    if (Base::IsFailed(r)) return r;
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fileFd);
    return PublishUnderFreeName(target, [&](const std::string& name) {
        // Follows the /proc link to give the open, nameless file its name. linkat fails on an
        // existing name, so this way cannot overwrite.
        return linkat(AT_FDCWD, procPath, dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                   ? Base::E_SUCCESS
                   : Io::ResultFromErrno(errno);
    });
}

Base::result PublishNamed(int dirFd, const std::string& temporary, const std::string& name,
                          bool overwrite)
{
    // rename swaps the new file in as one step: readers find the old content or the new.
    if (overwrite)
        return renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) == 0
                   ? Base::E_SUCCESS
                   : Io::ResultFromErrno(errno);
    if (gWay != PublishWay::NamedLinked) {
        if (renameat2(dirFd, temporary.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0)
            return Base::E_SUCCESS;
        // Only a missing flag or system call leads on to the hard link; other errors, a taken name
        // included, are final for this name.
        if (errno != EINVAL && errno != ENOSYS) return Io::ResultFromErrno(errno);
    }
    // A file system without RENAME_NOREPLACE: a hard link fails just as well on a taken name.
    if (linkat(dirFd, temporary.c_str(), dirFd, name.c_str(), 0) != 0)
        return Io::ResultFromErrno(errno);
    unlinkat(dirFd, temporary.c_str(), 0);
    return Base::E_SUCCESS;
}

// The named way: a temporary beside the target, published by rename.
Base::result WriteNamed(int dirFd, Target& target, const unsigned char* bytes, std::size_t size,
                        bool overwrite)
{
    SweepStaleTemporaries(dirFd);
    std::string temporary;
    Descriptor file;
    for (int attempt = 0; attempt < kNameAttempts && file.Get() < 0; ++attempt) {
        temporary = TemporaryName();
        // O_EXCL refuses an existing name, so another writer's temporary is not opened; EEXIST
        // draws a new name, up to kNameAttempts times.
        file.Reset(openat(dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.Get() < 0 && errno != EEXIST) return Io::ResultFromErrno(errno);
    }
    if (file.Get() < 0) return Base::E_IO;
    Base::result r = WriteAll(file.Get(), bytes, size);
    if (!Base::IsFailed(r))
        r = PublishUnderFreeName(target, [&](const std::string& name) {
            return PublishNamed(dirFd, temporary, name, overwrite);
        });
    // Covers a failed write and a failed publish alike, so neither leaves the temporary behind.
    if (Base::IsFailed(r)) unlinkat(dirFd, temporary.c_str(), 0);
    return r;
}

// Both ways of writing, for a target whose name may move on to the next free one.
Base::result WriteTarget(Target& target, const unsigned char* bytes, std::size_t size,
                         bool overwrite)
{
    if (target.name.empty() || target.name == "." || target.name == "..")
        return Base::E_INVALID_ARG;
    Descriptor dir(open(target.folder.empty() ? "." : target.folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return Io::ResultFromErrno(errno);
    struct stat st
    {};
    // Settles on a free name before any bytes are written. A symbolic link counts as taken even
    // when it leads nowhere.
    while (!overwrite && fstatat(dir.Get(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        if (!target.Advance()) return Base::E_FILE_ALREADY_EXIST;

    Base::result r;
    // Where O_TMPFILE is not supported this holds -1, and the named way takes over.
    Descriptor unnamed(overwrite || gWay != PublishWay::Best
                           ? -1
                           : openat(dir.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (unnamed.Get() >= 0)
        r = WriteUnnamed(dir.Get(), unnamed.Get(), target, bytes, size);
    else
        r = WriteNamed(dir.Get(), target, bytes, size, overwrite);
    if (Base::IsFailed(r)) return r;
    // Makes the new folder entry durable. A failure here is reported although the file already
    // stands under its name.
    return fsync(dir.Get()) == 0 ? Base::E_SUCCESS : Io::ResultFromErrno(errno);
}

// "/a/b.png" splits into "/a/" and "b.png"; "/a/" leaves an empty name, which WriteTarget refuses.
Target TargetOf(const std::string& realPath, const NextFreeName* next)
{
    const std::size_t slash = realPath.rfind('/');
    Target target;
    target.folder = slash == std::string::npos ? "" : realPath.substr(0, slash + 1);
    target.name = slash == std::string::npos ? realPath : realPath.substr(slash + 1);
    target.next = next;
    return target;
}

} // namespace

void ForcePublishWay(PublishWay way)
{
    gWay = way;
}

Base::result SafeWrite(const std::string& realPath, const unsigned char* bytes, std::size_t size,
                       bool overwrite)
{
    Target target = TargetOf(realPath, nullptr);
    return WriteTarget(target, bytes, size, overwrite);
}

Base::result SafeWriteAsNew(std::string& realPath, const unsigned char* bytes, std::size_t size,
                            const NextFreeName& next)
{
    Target target = TargetOf(realPath, &next);
    const Base::result r = WriteTarget(target, bytes, size, false);
    // Tells the caller the name really used; after a failure realPath is unchanged, even if the
    // target had moved on.
    if (!Base::IsFailed(r)) realPath = target.folder + target.name;
    return r;
}

} // namespace Osp::Media
