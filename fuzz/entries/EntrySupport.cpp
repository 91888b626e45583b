/*
 * Gives the fuzz entries a private directory and tighter decode limits. The directory is a
 * function-local static, so the first call creates it and normal process exit deletes it. Each
 * write goes through that call, so no separate setup is needed.
 */
#include "EntrySupport.h"

#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace VerbeloFuzz {

namespace {

// 1 << 18 is 262,144 pixels, for example 512 by 512.
constexpr std::int64_t kMaxPixels = 1 << 18;
constexpr std::int64_t kMaxDecoderMemory = 64 << 20;

struct Folder
{
    Folder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "verbelo-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so `pattern` holds the real name only after this
        // call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        // The files are named by their real paths, as the command-line tool names them.
        Osp::Io::VirtualFolders::SetIdentity(true);
    }
    ~Folder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

const std::string& ScratchFolder()
{
    static const Folder folder;
    return folder.path;
}

std::string WriteScratchFile(const std::string& name, Bytes bytes)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers both as
    // well as the flush.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
    return path;
}

void UseQuickDecodeLimits()
{
    Osp::Media::DecodeLimits& limits = Osp::Media::DecodeLimits::Current();
    limits.maxPixels = kMaxPixels;
    limits.maxDecoderMemory = kMaxDecoderMemory;
}

} // namespace VerbeloFuzz
