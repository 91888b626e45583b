// Writing a new file so that its name never shows a partial file, and never replaces an
// existing one unless asked to.
//
// The bytes go to an unnamed file in the target's folder (O_TMPFILE), or where the file
// system has none, to a named temporary ".verbelo-tmp-XXXXXX" there; the file is synced, then
// published: linked under the final name only if that name is still free (linkat, or
// renameat2 with RENAME_NOREPLACE), or, with overwrite, renamed over it atomically. The folder
// is synced last. A process killed at any point leaves either no file under the name or the
// complete one; a named temporary it leaves behind is swept by a later write to that folder
// once it is stale.
#pragma once

#include "platform/base/Result.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Osp::Media {

inline constexpr char kTemporaryPrefix[] = ".verbelo-tmp-";
inline constexpr int kStaleTemporarySeconds = 10 * 60;

// E_FILE_ALREADY_EXIST (the name is taken and !overwrite), E_FILE_NOT_FOUND (no such folder),
// E_ILLEGAL_ACCESS (no permission) or E_IO.
Base::result SafeWrite(const std::string& realPath, const unsigned char* bytes, std::size_t size,
                       bool overwrite);

// Gives the path to try after `path` (a real path) was found taken; false when there is none.
// The new path must name a file in the same folder.
using NextFreeName = std::function<bool(std::string& path)>;

// As SafeWrite without overwrite, but a name found taken, before writing or by another writer
// when publishing, is followed by the one `next` gives, and the same bytes are published
// under it; `realPath` ends as the path written. E_FILE_ALREADY_EXIST once `next` gives none.
Base::result SafeWriteAsNew(std::string& realPath, const unsigned char* bytes, std::size_t size,
                            const NextFreeName& next);

// The ways of publishing, best first: where the best is at hand it is always taken, so the
// fallbacks are forced to be proved on the same machine.
enum class PublishWay
{
    Best,           // unnamed where the file system allows, else a named temporary
    NamedTemporary, // a named temporary, renamed without replacing where the system allows
    NamedLinked,    // a named temporary, hard-linked under the name, as without that rename
};
// Process-wide, for every later write.
void ForcePublishWay(PublishWay way);

} // namespace Osp::Media
