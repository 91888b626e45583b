// The program's folders and where they really are.
//
// The program sees handset paths ("/Media/Images/a.jpg"); each mount maps a virtual prefix to
// a real folder. A path outside every mount, or one whose ".." would climb out of its mount,
// is refused (E_ILLEGAL_ACCESS). In identity mode (the command-line tool) every absolute path
// outside the mounts maps to itself, still with "." and ".." folded; mounts still apply.
//
// Prefixes match whole path components ("/Media/Images2" is not under "/Media/Images"). Paths
// are judged by their text alone: a symbolic link inside a mount is used like any other entry,
// wherever it points, and the parents of a mount ("/Media") are outside every mount.
//
// Threads: mounts are set up before other threads start and only read afterwards.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"

#include <string>

namespace Osp::Io {

class VirtualFolders
{
public:
    // Mounts (or remounts) `virtualPrefix` ("/Media/Images") on the real folder `realDir`;
    // an empty realDir removes the mount.
    static void Mount(const Base::String& virtualPrefix, const std::string& realDir);
    static void UnmountAll();
    static void SetIdentity(bool on);
    static bool IsMounted(const Base::String& virtualPrefix);

    // The state folder: registry, content database and the real place of /Home. Setting it
    // mounts /Home on <realDir>/Home (an empty realDir removes that mount); it is empty until
    // set, and DefaultStateDir gives the folder to use when none was chosen.
    static void SetStateDir(const std::string& realDir);
    static std::string GetStateDir();
    static std::string DefaultStateDir(); // $XDG_DATA_HOME/verbelo, or ~/.local/share/verbelo

    // Virtual path to real path; E_ILLEGAL_ACCESS (and an empty result) when refused.
    static Base::result ToReal(const Base::String& path, std::string& real);
    // Real path back to the virtual path under the longest matching mount.
    static Base::result ToVirtual(const std::string& real, Base::String& path);
    // The virtual path with "." and ".." folded and doubled separators dropped, as ToReal sees
    // it; E_ILLEGAL_ACCESS (and an empty result) when refused.
    static Base::result Normalize(const Base::String& path, Base::String& out);
};

} // namespace Osp::Io
