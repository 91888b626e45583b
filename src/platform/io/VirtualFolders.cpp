/*
 * Translates paths between the virtual and the real side through a process-wide table of mounts.
 * Paths are handled as lists of components: resolve splits one, picks the mount with the longest
 * matching prefix, folds the rest and puts it behind both sides of that mount, and the public
 * functions join whichever side they need. The table, the identity flag and the state folder share
 * one lock, taken shared by lookups and exclusively by changes. Nothing here asks the file system
 * whether a path exists.
 */
#include "platform/io/VirtualFolders.h"

#include <cassert>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace Osp::Io {

namespace {

using Parts = std::vector<std::string>;

// Splits on "/" and drops empty and "." components; ".." is kept for the caller to fold.
Parts split(const std::string& path)
{
    Parts parts;
    std::size_t start = 0;
    // "/Media//Images/./a.jpg" gives Media, Images and a.jpg. The last component sets start to
    // size + 1, which ends the loop; an empty path or "/" gives no components.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// Folds ".." into its parent; nullopt when a ".." would climb above the first component.
std::optional<Parts> fold(Parts::const_iterator from, Parts::const_iterator to)
{
    Parts out;
    for (auto it = from; it != to; ++it) {
        if (*it != "..") {
            out.push_back(*it);
        } else if (out.empty()) {
            return std::nullopt;
        } else {
            out.pop_back();
        }
    }
    return out;
}

std::string join(const Parts& parts)
{
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    // The root has no components, so its slash has to be written out.
    return out.empty() ? "/" : out;
}

bool startsWith(const Parts& parts, const Parts& prefix)
{
    if (prefix.size() > parts.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (parts[i] != prefix[i]) return false;
    return true;
}

Parts concat(Parts a, const Parts& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MountPoint
{
    Parts virtualParts;
    Parts realParts;
};

struct State
{
    std::shared_mutex lock;
    std::vector<MountPoint> mounts;
    bool identity = false;
    std::string stateDir;
};

State& state()
{
    // Built on first use, so a mount made during static initialisation already finds it ready.
    static State s;
    return s;
}

enum class Side
{
    Virtual,
    Real
};

const Parts& partsOf(const MountPoint& m, Side side)
{
    return side == Side::Virtual ? m.virtualParts : m.realParts;
}

struct Resolved
{
    Parts virtualParts;
    Parts realParts;
};

// Finds the mount whose `from` side is the longest prefix of the path (in identity mode, the
// path itself when no mount matches), and folds what lies
// below it without letting ".." leave it; nullopt when the path is refused.
std::optional<Resolved> resolve(const std::string& path, Side from)
{
    if (path.empty() || path[0] != '/') return std::nullopt;
    const Parts parts = split(path);
    State& s = state();
    // Held until the return value is built, because best may point into the mount list, which a
    // remount could move.
    std::shared_lock guard(s.lock);
    // With both sides empty, the whole path counts as lying below this mount and comes out the
    // same on either side.
    const MountPoint identity;
    const MountPoint* best = nullptr;
    // Prefixes are compared before ".." is folded. With /Media/Images mounted on /srv/pics,
    // "/Media/Images/x/../a.jpg" becomes /srv/pics/a.jpg, while "/Media/Images/../a.jpg" is
    // refused outright. When two mounts share a real folder, the one earlier in the list wins, as
    // only a longer prefix replaces it.
    for (const MountPoint& m : s.mounts)
        if (startsWith(parts, partsOf(m, from)) &&
            (!best || partsOf(m, from).size() > partsOf(*best, from).size()))
            best = &m;
    if (!best && s.identity) best = &identity;
    if (!best) return std::nullopt;
    std::optional<Parts> below = fold(parts.begin() + partsOf(*best, from).size(), parts.end());
    if (!below) return std::nullopt;
    return Resolved{concat(best->virtualParts, *below), concat(best->realParts, *below)};
}

// The caller must hold the lock exclusively. Dropping the old entry first keeps each virtual
// prefix unique and moves a remounted one to the end of the list.
void mountLocked(State& s, const Parts& prefix, const std::string& realDir)
{
    std::erase_if(s.mounts, [&](const MountPoint& m) { return m.virtualParts == prefix; });
    if (!realDir.empty()) s.mounts.push_back({prefix, split(realDir)});
}

} // namespace

void VirtualFolders::Mount(const Base::String& virtualPrefix, const std::string& realDir)
{
    const Parts prefix = split(virtualPrefix.ToUtf8());
    for ([[maybe_unused]] const std::string& p : prefix) assert(p != "..");
    State& s = state();
    std::unique_lock guard(s.lock);
    mountLocked(s, prefix, realDir);
}

void VirtualFolders::UnmountAll()
{
    State& s = state();
    std::unique_lock guard(s.lock);
    s.mounts.clear();
}

void VirtualFolders::SetIdentity(bool on)
{
    State& s = state();
    std::unique_lock guard(s.lock);
    s.identity = on;
}

bool VirtualFolders::IsMounted(const Base::String& virtualPrefix)
{
    const Parts prefix = split(virtualPrefix.ToUtf8());
    State& s = state();
    std::shared_lock guard(s.lock);
    for (const MountPoint& m : s.mounts)
        if (m.virtualParts == prefix) return true;
    return false;
}

void VirtualFolders::SetStateDir(const std::string& realDir)
{
    State& s = state();
    std::unique_lock guard(s.lock);
    s.stateDir = realDir;
    // Calling Mount here would lock the same mutex twice. Under one lock, readers see the new
    // folder and its /Home mount change together.
    mountLocked(s, {"Home"}, realDir.empty() ? std::string() : realDir + "/Home");
}

std::string VirtualFolders::GetStateDir()
{
    State& s = state();
    std::shared_lock guard(s.lock);
    return s.stateDir;
}

std::string VirtualFolders::DefaultStateDir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks, and the
    // choice falls back to HOME.
    if (data && data[0] == '/') return std::string(data) + "/verbelo";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/verbelo";
}

Base::result VirtualFolders::ToReal(const Base::String& path, std::string& real)
{
    real.clear();
    auto r = resolve(path.ToUtf8(), Side::Virtual);
    if (!r) return Base::E_ILLEGAL_ACCESS;
    real = join(r->realParts);
    return Base::E_SUCCESS;
}

Base::result VirtualFolders::ToVirtual(const std::string& real, Base::String& path)
{
    path.Clear();
    auto r = resolve(real, Side::Real);
    if (!r) return Base::E_ILLEGAL_ACCESS;
    path = Base::String(join(r->virtualParts).c_str());
    return Base::E_SUCCESS;
}

Base::result VirtualFolders::Normalize(const Base::String& path, Base::String& out)
{
    // The two arguments must be different objects, since out is emptied before path is read.
    out.Clear();
    auto r = resolve(path.ToUtf8(), Side::Virtual);
    if (!r) return Base::E_ILLEGAL_ACCESS;
    out = Base::String(join(r->virtualParts).c_str());
    return Base::E_SUCCESS;
}

} // namespace Osp::Io
