// Folder paths that the browser accepts from outside (the registry, another form): what is
// not a plain path under the picture folders is never listed.
#pragma once

#include "platform/base/String.h"

namespace LuFolderPaths {

// The path without a trailing "/" ("/" itself stays).
Osp::Base::String withoutTrailingSeparator(const Osp::Base::String& path);

// True for "/" and for paths at or below "/Media/Images" or "/Storagecard/Media/Images" whose
// every part is a name ("", "." and ".." are not). Says nothing about whether the folder
// exists.
bool isPictureFolderPath(const Osp::Base::String& path);

} // namespace LuFolderPaths
