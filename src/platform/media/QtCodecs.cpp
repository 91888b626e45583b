#include "platform/media/QtCodecs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Osp::Media {

namespace {

constexpr char kModule[] = "libverbelo_qtcodecs.so";

// Installed beside the programs (lib/verbelo under their prefix), else where the build made it.
const VerbeloQtCodecs* Load()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string candidates[] = {
        ec ? std::string() : (exe.parent_path() / ".." / "lib" / "verbelo" / kModule).string(),
        VERBELO_QTCODECS_BUILT,
    };
    for (const std::string& path : candidates) {
        if (path.empty() || access(path.c_str(), R_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        // The module stays loaded for the rest of the process.
        using Entry = const VerbeloQtCodecs* (*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(module, "VerbeloQtCodecsTable")))
            return entry();
    }
    std::fprintf(stderr,
                 "verbelo: PNG and BMP pictures cannot be read or written: %s is "
                 "missing\n",
                 kModule);
    return nullptr;
}

} // namespace

const VerbeloQtCodecs* QtCodecs()
{
    static const VerbeloQtCodecs* const codecs = Load();
    return codecs;
}

} // namespace Osp::Media
