// Paths name real files for as long as one of these lives, as they do for the command-line
// tool: the shared pictures and the temporary folders lie outside the program's folders.
// Header-only, so that the support library needs no file layer.
#pragma once

#include "platform/io/VirtualFolders.h"

struct RealPaths
{
    RealPaths() { Osp::Io::VirtualFolders::SetIdentity(true); }
    ~RealPaths() { Osp::Io::VirtualFolders::SetIdentity(false); }
    RealPaths(const RealPaths&) = delete;
    RealPaths& operator=(const RealPaths&) = delete;
};
