/*
 * Tidies folder paths and decides by their text alone which ones are acceptable, trying each
 * picture root as a prefix and then walking the parts after it.
 */
#include "forms/FolderPaths.h"

using Osp::Base::IsFailed;

using Osp::Base::String;

namespace LuFolderPaths {

namespace {
const String SEPARATOR = "/";
const String PICTURE_ROOTS[] = {"/Media/Images", "/Storagecard/Media/Images"};
} // namespace

String withoutTrailingSeparator(const String& path)
{
    String out = path;
    while (out.GetLength() > 1 && out.EndsWith(SEPARATOR)) out.Remove(out.GetLength() - 1, 1);
    return out;
}

bool isPictureFolderPath(const String& path)
{
    if (path == SEPARATOR) return true;
    for (const String& root : PICTURE_ROOTS) {
        if (!path.StartsWith(root, 0)) continue;
        String rest;
        path.SubString(root.GetLength(), rest);
        if (rest.IsEmpty()) return true;
        // A matching prefix is not enough: "/Media/Images2" leaves "2", which is no part below the
        // root.
        if (!rest.StartsWith(SEPARATOR, 0)) continue;
        // Every part after the root must be a real name.
        int start = 1;
        // The bound includes the length itself, so "/a/" yields a last empty part and is refused;
        // withoutTrailingSeparator has to run first.
        while (start <= rest.GetLength()) {
            int end = -1;
            if (IsFailed(rest.IndexOf(u'/', start, end))) end = rest.GetLength();
            String part;
            rest.SubString(start, end - start, part);
            if (part.IsEmpty() || part == String(".") || part == String("..")) return false;
            start = end + 1;
        }
        return true;
    }
    return false;
}

} // namespace LuFolderPaths
