// The files-and-folders family: pictures decoded within the size limits, thumbnails, the gate
// for pictures the editor opens, JPEG saving with content registration, free output names,
// path cutting, folder listings, resource strings, the browser, and short display texts.
//
// Paths are the program's virtual paths ("/Media/Images/a.jpg"). Failures are reported only by
// the result (null, false, −1 or an empty string); decode and metadata failures leave the
// platform's last result as the platform set it. Every bitmap returned by pointer is a new
// heap object owned by the caller. No function keeps state, so any thread may call any of
// them on its own arguments.
#pragma once

#include "platform/base/ArrayListT.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <vector>

namespace LuFunctions {

// Heap strings owned by the list's owner, freed with deleteAndRemoveAllFrom.
using NameList = Osp::Base::Collection::ArrayListT<const Osp::Base::String*>;

// RGB565 and anything under "/Res/" decode at full size; ARGB8888 pictures of more than
// maxBmpPixCountHighColour pixels (as seen, after the orientation) decode into a box of about
// that many pixels, keeping the aspect ratio. Null (last result set) for a missing, damaged or
// unsupported file or a folder.
Osp::Graphics::Bitmap* getBmpFrom(const Osp::Base::String& path,
                                  const Osp::Graphics::BitmapPixelFormat& format);

// Width and height from the file's metadata, swapped for orientation 6 or 8; (−1, −1) when the
// metadata cannot be read.
Osp::Graphics::Dimension dimFromMetaDataOrientationAware(const Osp::Base::String& path);

// The embedded thumbnail (as stored, not turned) scaled to fit size × size with the picture's
// aspect ratio, rounded to the nearest pixel (a side never below 1); null when the file has
// none, its metadata cannot be read, or size is not positive.
Osp::Graphics::Bitmap* thumbFromMetaData(const Osp::Base::String& path, int size);

// The picture decoded as ARGB8888 to fit size × size (box as for thumbFromMetaData, from the
// orientation-aware size; square when that is unknown); null on failure or a size below 1.
Osp::Graphics::Bitmap* thumbFromImgFile(const Osp::Base::String& path, int size);

// A thumbnail fitting the smaller side of `box` (from the metadata first when useMetadata,
// else or then from the picture); with `centre`, placed in the middle of a new bitmap of the
// box's size (the rest zero). Null when no thumbnail can be had or the box is empty.
Osp::Graphics::Bitmap* loadAndScale(const Osp::Base::String& path,
                                    const Osp::Graphics::Dimension& box, bool centre,
                                    bool useMetadata);

// True only for a JPEG (by content) whose orientation-aware size is within minBmpDimLength ..
// maxBmpDimLength on both sides and maxBmpPixCount in all, and whose file is at most
// maxBmpByteCount bytes. False for folders, missing, empty and damaged files.
bool supportedImgAt(const Osp::Base::String& path);

// The file's size in bytes (a folder's as the file system gives it); −1 when it cannot be read.
std::int64_t getByteSize(const Osp::Base::String& path);

// 1 a folder, 0 something else, −1 cannot be examined (missing, outside the folders).
int isFolder(const Osp::Base::String& path);

// Writes the picture as a JPEG at the encoder's default quality. Fails on an existing path
// without `overwrite` (the file stays); with it, the new file replaces the old one only once
// it is written. The file carries the metadata of the JPEG `metadataFrom` (the picture it was
// made from; none when empty or unreadable): its EXIF block saying orientation 1, the saved
// size and no thumbnail, its colour profile and XMP packet unchanged, a damaged part left
// out. Files outside "/Home/" are then registered as content with the provider text
// "IDS_FUNC_PROVIDER"; a failed registration fails the save, the written file stays. A failure
// leaves the platform's last result saying why (E_FILE_ALREADY_EXIST for an existing path).
bool saveBmpToJpg(const Osp::Graphics::Bitmap& picture, const Osp::Base::String& path,
                  bool overwrite, const Osp::Base::String& metadataFrom = Osp::Base::String());

// As saveBmpToJpg without overwrite, but a name found taken, also one that another writer
// takes between the choice and the writing, is followed by getNextOutputFilename of it, and
// the encoded picture is published there; `path` ends as the file written.
bool saveBmpToNewJpg(const Osp::Graphics::Bitmap& picture, Osp::Base::String& path,
                     const Osp::Base::String& metadataFrom = Osp::Base::String());

// The first "name (n).ext" (n = 1, 2, …) next to the path that does not exist. Empty when the
// file name has no dot, or when existence cannot be checked (a path outside the folders).
Osp::Base::String getOutputFilename(const Osp::Base::String& path);

// The name to try after `taken`: for "name (n).ext" (n >= 1, no leading zero) the first free
// "name (m).ext" with m > n, for any other the first free as getOutputFilename gives it.
// Empty as for getOutputFilename.
Osp::Base::String getNextOutputFilename(const Osp::Base::String& taken);
// Moves `taken` on to getNextOutputFilename of it; false when there is none. The step the
// no-overwrite writes take when a name is found taken.
bool toNextOutputFilename(Osp::Base::String& taken);

// The part after the last "/" (all of it when there is none); with stripExtension, without its
// last "." and what follows ("pic.tar.gz" gives "pic.tar", ".jpg" gives ""). Dots in folder
// names are never taken for the extension.
Osp::Base::String getRelativeFilename(const Osp::Base::String& path, bool stripExtension);

// Everything before the last "/" ("/Media" gives ""); a path of fewer than 2 characters comes
// back unchanged ("/" gives "/"); a path without "/" gives "".
Osp::Base::String getAbsDirPath(const Osp::Base::String& path);

// Appends the names of the folder's picture files (".jpg", ".JPG", ".bmp", ".BMP", ".png",
// ".PNG", case-sensitive) in listing order; nothing when the folder cannot be read.
void addImgFileNamesFrom(const Osp::Base::String& folder, NameList& out);

// Appends the names of the folder's non-folder entries that end with one of the extensions
// (tested in list order, one copy per name), in listing order; nothing for an empty extension
// list or a folder that cannot be read.
void addFileNamesFrom(const Osp::Base::String& folder, const NameList& extensions, NameList& out);

// Appends the names of the folder's sub-folders except "." and "..", in listing order.
void addSubDirNamesFrom(const Osp::Base::String& folder, NameList& out);

// Orders names as people read them: letters without regard to case, runs of digits by their
// value ("img2" before "img10", "IMG3" beside "img3"); names alike in that order keep a fixed
// order by their characters, so a listing never shuffles between runs.
void sortNamesForPeople(NameList& names);

// Deletes every non-null string of the list, empties it and gives back its storage.
void deleteAndRemoveAllFrom(NameList& list);

// The application's resource text for the key; empty when it is missing or there is no
// application.
Osp::Base::String getResStr(const Osp::Base::String& key);

// Starts the browser with the address as its only argument, unchanged ("url:https://…");
// nothing happens when no browser is available.
void launchBrowserApp(const Osp::Base::String& address);

// The text if it has at most `maximum` characters, else its start shortened to `maximum`
// with "..." at the end; "" for a maximum of 2 or less, "..." for 3.
Osp::Base::String getFirstWithDotsIfNeeded(const Osp::Base::String& text, int maximum);

// As getFirstWithDotsIfNeeded, keeping the end: "..." and the last maximum − 3 characters.
Osp::Base::String getLastWithDotsIfNeeded(const Osp::Base::String& text, int maximum);

// Fills an ARGB8888 target (alpha 255) from planar 4:2:0 data: a Y plane of w × h bytes, then
// Cb and Cr planes of (w / 2) × (h / 2) bytes each. Each 2 × 2 block shares one chroma sample;
// the last column or row of an odd size reuses the last sample. False for another format,
// data shorter than the three planes, a side of 1 (no chroma), or a failed lock or unlock.
bool convertYCbCr420pToARGB8888(const std::vector<std::uint8_t>& data,
                                Osp::Graphics::Bitmap& target);

} // namespace LuFunctions
