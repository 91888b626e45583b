/*
 * Turns picture files into bitmaps and thumbnails, writes bitmaps back as JPEG, and does the path,
 * folder-listing and display-text work around that. Decoding first reads the size from the
 * metadata, derives a target box from it and passes both to the platform decoder. Saving runs in a
 * fixed order: settle the name, encode, then register the written file as content. Several
 * functions read the platform's last result straight after a call, because a false or null return
 * alone does not tell failure from absence, so no other platform call may come between the two.
 */
#include "imaging/Files.h"

#include "imaging/Bitmaps.h"
#include "platform/app/AppControl.h"
#include "platform/app/Application.h"
#include "platform/base/ArrayList.h"
#include "platform/content/ContentManager.h"
#include "platform/content/ImageMetadata.h"
#include "platform/io/Directory.h"
#include "platform/io/File.h"
#include "platform/media/Image.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace LuFunctions {

using Osp::Base::E_SUCCESS;
using Osp::Base::GetLastResult;
using Osp::Base::String;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Dimension;

namespace {

const String kResPrefix("/Res/");
const String kHomePrefix("/Home/");
// Both cases are listed because the match by EndsWith is case-sensitive; a name such as "a.Jpg" is
// not picked up.
const char* const kPictureExtensions[] = {".jpg", ".JPG", ".bmp", ".BMP", ".png", ".PNG"};

// The box of side s that a w × h picture fits, the shorter side rounded to nearest (products
// in 64-bit integers, the quotient in double) and never below 1 pixel, so that a very narrow
// picture still gets a thumbnail. Equal sides, the unknown size (−1, −1) included, give s × s.
Dimension thumbBox(int w, int h, int s)
{
    // The larger side is passed as the whole. For 4000 × 3000 and s = 100, 100 * 3000 / 4000 + 0.5
    // = 75.5 is cut to 75, giving 100 × 75. For 3000 × 1 the value 0.53 is cut to 0 and raised to
    // 1.
    auto shorter = [s](int part, int whole) {
        const double v = double(std::int64_t(s) * part) / whole + 0.5;
        return std::max(1, int(v));
    };
    if (h < w) return Dimension(s, shorter(h, w));
    if (w < h) return Dimension(shorter(w, h), s);
    return Dimension(s, s);
}

// The position of the last `ch` in the text, or −1.
int lastIndex(const String& text, char16_t ch)
{
    int index = -1;
    // The empty text is ruled out first, since its start index would be −1.
    if (text.IsEmpty() || text.LastIndexOf(ch, text.GetLength() - 1, index) != E_SUCCESS) return -1;
    return index;
}

// The last dot that belongs to the file name (after the last "/"), or −1.
int extensionDot(const String& path)
{
    const int dot = lastIndex(path, u'.');
    // In "/a.b/c" the dot at 2 lies before the slash at 4, so there is no extension. With neither
    // character both are −1, and the strict comparison still gives −1.
    return dot > lastIndex(path, u'/') ? dot : -1;
}

// Calls f(entry) for every entry of the folder; nothing when it cannot be opened or read.
template <typename F> void forEachEntry(const String& folder, F f)
{
    Osp::Io::Directory dir;
    if (dir.Construct(folder) != E_SUCCESS) return;
    // Declared after the directory, so the enumerator is destroyed before the directory it came
    // from.
    std::unique_ptr<Osp::Io::DirEnumerator> entries(dir.ReadN());
    if (!entries) return;
    // The callback returns false to stop the listing early, which the callers here do when a name
    // cannot be stored; names already appended stay in the list.
    while (entries->MoveNext() == E_SUCCESS)
        if (!f(entries->GetCurrentDirEntry())) return;
}

// Appends a heap copy of the name; false when memory cannot be had.
bool appendCopy(NameList& out, const String& name)
{
    // The copy belongs to this function until Add succeeds and to the list's owner from then on,
    // hence the delete on the failing path.
    const String* copy = new (std::nothrow) String(name);
    if (copy && out.Add(copy) == E_SUCCESS) return true;
    delete copy;
    return false;
}

// Adds a saved picture to the content database; a picture under /Home is the program's own
// and is not listed.
bool registerContent(const String& path)
{
    if (path.StartsWith(kHomePrefix, 0)) return true;
    Osp::Content::ContentManager manager;
    Osp::Content::ImageContentInfo info;
    if (manager.Construct() != E_SUCCESS) return false;
    if (info.Construct(path, String(), false) != E_SUCCESS) return false;
    // The entry has to exist before it can be updated: the provider is set on the info afterwards
    // and reaches the database only through UpdateContent.
    if (manager.CreateContent(info) == Osp::Base::UuId::INVALID_UUID) return false;
    if (info.SetProvider(getResStr("IDS_FUNC_PROVIDER")) != E_SUCCESS) return false;
    return manager.UpdateContent(info) == E_SUCCESS;
}

std::uint8_t clamp255(int v)
{
    // Clamping must come before the narrowing, or 256 would wrap to 0 and a bright pixel would
    // turn dark.
    return std::uint8_t(std::clamp(v, 0, 255));
}

} // namespace

Bitmap* getBmpFrom(const String& path, const Osp::Graphics::BitmapPixelFormat& format)
{
    Osp::Media::Image image;
    if (image.Construct() != E_SUCCESS) return nullptr;
    if (format == Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565 || path.StartsWith(kResPrefix, 0))
        return image.DecodeN(path, format);
    const Dimension d = dimFromMetaDataOrientationAware(path);
    // An unknown size (−1, −1) also takes the full-size decode, as there is no ratio to build a
    // box from. The product is 64-bit because two int sides can overflow an int.
    if (d.width <= 0 || d.height <= 0 ||
        std::int64_t(d.width) * d.height <= std::int64_t(maxBmpPixCountHighColour))
        return image.DecodeN(path, format);
    // The box is nearly square, one pixel longer across the picture's shorter side, so that
    // the longer side alone decides the scale.
    const Dimension m = getMaxDimWithAR(maxBmpPixCountHighColour, d);
    Dimension box;
    if (d.height > d.width) {
        box.height = (m.height - 1) & ~1;
        box.width = box.height + 1;
    } else {
        // Subtracting 1 and clearing the lowest bit gives an even side strictly below m's: 1600
        // gives 1598 and a box of 1598 × 1599. Square pictures come here too, and the width still
        // decides for them.
        box.width = (m.width - 1) & ~1;
        box.height = box.width + 1;
    }
    return image.DecodeN(path, format, box.width, box.height);
}

Dimension dimFromMetaDataOrientationAware(const String& path)
{
    Dimension d(-1, -1);
    std::unique_ptr<Osp::Content::ImageMetadata> meta(
        Osp::Content::ContentManagerUtil::GetImageMetaN(path));
    // The last result is checked as well as the pointer, so metadata returned along with an error
    // is not used.
    if (!meta || GetLastResult() != E_SUCCESS) return d;
    d.SetSize(meta->GetWidth(), meta->GetHeight());
    const int orientation = meta->GetOrientation();
    // Orientations 6 and 8 are quarter turns, so a picture stored as 4000 × 3000 is seen as 3000 ×
    // 4000.
    if (orientation == 6 || orientation == 8) std::swap(d.width, d.height);
    return d;
}

Bitmap* thumbFromMetaData(const String& path, int size)
{
    if (size < 1) return nullptr;
    std::unique_ptr<Osp::Content::ImageMetadata> meta(
        Osp::Content::ContentManagerUtil::GetImageMetaN(path));
    if (!meta || GetLastResult() != E_SUCCESS) return nullptr;
    std::unique_ptr<Bitmap> thumb(meta->GetThumbnailN());
    if (!thumb) return nullptr;
    // Uses the stored width and height, not the orientation-aware ones, because the embedded
    // thumbnail is not turned either; swapped sides would distort it.
    if (thumb->Scale(thumbBox(meta->GetWidth(), meta->GetHeight(), size)) != E_SUCCESS)
        return nullptr;
    return thumb.release();
}

Bitmap* thumbFromImgFile(const String& path, int size)
{
    if (size < 1) return nullptr;
    Osp::Media::Image image;
    if (image.Construct() != E_SUCCESS) return nullptr;
    const Dimension d = dimFromMetaDataOrientationAware(path);
    // When the metadata cannot be read, d is (−1, −1) and the box becomes size × size, so a
    // picture without metadata still gets a thumbnail.
    const Dimension box = thumbBox(d.width, d.height, size);
    return image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, box.width, box.height);
}

Bitmap* loadAndScale(const String& path, const Dimension& box, bool centre, bool useMetadata)
{
    const int side = std::min(box.width, box.height);
    if (side < 1) return nullptr;
    std::unique_ptr<Bitmap> thumb(useMetadata ? thumbFromMetaData(path, side) : nullptr);
    // Runs both when metadata was not wanted and when it gave no thumbnail, so a missing embedded
    // thumbnail is not a failure.
    if (!thumb) thumb.reset(thumbFromImgFile(path, side));
    if (!thumb || !centre) return thumb.release();
    std::unique_ptr<Bitmap> framed(new (std::nothrow) Bitmap);
    // The frame takes the thumbnail's own pixel format. The conditions run in order, so the copy
    // is tried only on a constructed frame, and both bitmaps are freed if a step fails.
    if (!framed || framed->Construct(box, thumb->GetPixelColorFormat()) != E_SUCCESS ||
        !bmpToBmpCenter(*framed, *thumb))
        return nullptr;
    return framed.release();
}

bool supportedImgAt(const String& path)
{
    Osp::Media::Image image;
    if (image.Construct() != E_SUCCESS) return false;
    const Osp::Media::ImageFormat format = image.GetImageFormat(path);
    if (GetLastResult() != E_SUCCESS || format != Osp::Media::IMG_FORMAT_JPG) return false;
    const Dimension d = dimFromMetaDataOrientationAware(path);
    if (d.width < minBmpDimLength || d.height < minBmpDimLength) return false;
    if (d.width > maxBmpDimLength || d.height > maxBmpDimLength) return false;
    // The sides are multiplied as 64-bit values, so the product of two ints cannot overflow before
    // it is compared.
    if (std::uint64_t(d.width) * std::uint64_t(d.height) > maxBmpPixCount) return false;
    const std::int64_t bytes = getByteSize(path);
    // The lower bound matters: getByteSize gives −1 for an unreadable file, which would otherwise
    // pass the upper limit.
    return bytes >= 0 && bytes <= maxBmpByteCount;
}

std::int64_t getByteSize(const String& path)
{
    Osp::Io::FileAttributes attributes;
    if (Osp::Io::File::GetAttributes(path, attributes) != E_SUCCESS) return -1;
    return attributes.GetFileSize();
}

int isFolder(const String& path)
{
    Osp::Io::FileAttributes attributes;
    if (Osp::Io::File::GetAttributes(path, attributes) != E_SUCCESS) return -1;
    return attributes.IsDirectory() ? 1 : 0;
}

bool saveBmpToJpg(const Bitmap& picture, const String& path, bool overwrite,
                  const String& metadataFrom)
{
    if (Osp::Io::File::IsFileExist(path)) {
        // A folder is never replaced; a file only when asked, and then by the encoder, which
        // publishes the new file over the old one only after it is completely written.
        if (!overwrite || isFolder(path) != 0) {
            // A path that isFolder cannot examine (−1) is refused just like a folder (1); only a
            // clear 0 together with overwrite goes on. The result is set last because the calls
            // above may have changed it.
            Osp::Base::SetLastResult(Osp::Base::E_FILE_ALREADY_EXIST);
            return false;
        }
    } else if (GetLastResult() != E_SUCCESS) {
        // Not found, but with a failed last result, means that existence could not be checked, so
        // nothing is written.
        return false;
    }
    Osp::Media::Image image;
    if (image.Construct() != E_SUCCESS) return false;
    if (image.EncodeToFile(picture, Osp::Media::IMG_FORMAT_JPG, path, overwrite, metadataFrom) !=
        E_SUCCESS)
        return false;
    // Registration needs the finished file, so it comes last; false from here does not mean that
    // the file was not written.
    return registerContent(path);
}

bool saveBmpToNewJpg(const Bitmap& picture, String& path, const String& metadataFrom)
{
    Osp::Media::Image image;
    if (image.Construct() != E_SUCCESS) return false;
    // The encoder works on a copy, because toNextOutputFilename changes its argument and leaves it
    // empty when no name is left. The caller's path stays as it was if the encoding fails.
    String written = path;
    if (image.EncodeToNewFile(picture, Osp::Media::IMG_FORMAT_JPG, written, toNextOutputFilename,
                              metadataFrom) != E_SUCCESS)
        return false;
    // Set before registration, so the caller learns the written name even when registerContent
    // returns false.
    path = written;
    return registerContent(path);
}

namespace {

// The first "stem (n)extension" with n >= from that does not exist.
String firstFreeNumbered(const String& stem, const String& extension, int from)
{
    // The highest number tried is INT_MAX − 1. After a name numbered 2147483646 the start is
    // INT_MAX, the loop does not run and the result is empty.
    for (int n = from; n > 0 && n < INT_MAX; ++n) {
        String candidate = stem;
        if (candidate.Append(String(" (")) != E_SUCCESS || candidate.Append(n) != E_SUCCESS ||
            candidate.Append(u')') != E_SUCCESS || candidate.Append(extension) != E_SUCCESS)
            return String();
        // The name is free only at the moment of the check; another writer may take it before it
        // is used, which is why saveBmpToNewJpg can step on again.
        if (!Osp::Io::File::IsFileExist(candidate))
            return GetLastResult() == E_SUCCESS ? candidate : String();
    }
    return String();
}

// The number of a stem ending in " (n)" with n >= 1 in plain decimal digits; 0 for any other.
int trailingNumber(const String& stem, String& unnumbered)
{
    const int length = stem.GetLength();
    const int open = lastIndex(stem, u'(');
    // These tests also keep the indexing in range. "a (7)" passes with open = 2; "a ()" fails
    // because open + 2 equals the length; "a (07)" fails on the leading zero and counts as
    // unnumbered.
    if (length < 4 || open < 1 || open + 2 >= length || stem[length - 1] != u')' ||
        stem[open - 1] != u' ' || stem[open + 1] == u'0')
        return 0;
    long long n = 0;
    for (int i = open + 1; i < length - 1; ++i) {
        // The limit is tested after each digit, so n is below INT_MAX before the next
        // multiplication and long long cannot overflow. It also lets the caller add 1 to the
        // result.
        if (stem[i] < u'0' || stem[i] > u'9' || (n = n * 10 + (stem[i] - u'0')) >= INT_MAX)
            return 0;
    }
    if (stem.SubString(0, open - 1, unnumbered) != E_SUCCESS) return 0;
    return int(n);
}

bool splitAtExtension(const String& path, String& stem, String& extension)
{
    const int dot = extensionDot(path);
    // The dot stays with the extension, so stem, number and extension join up again without adding
    // one: "/M/pic.tar.gz" splits into "/M/pic.tar" and ".gz".
    return dot >= 0 && path.SubString(0, dot, stem) == E_SUCCESS &&
           path.SubString(dot, extension) == E_SUCCESS;
}

} // namespace

String getOutputFilename(const String& path)
{
    String stem, extension;
    if (!splitAtExtension(path, stem, extension)) return String();
    // A number already in the name is not interpreted here: "/M/a (2).jpg" leads to "/M/a (2)
    // (1).jpg".
    return firstFreeNumbered(stem, extension, 1);
}

String getNextOutputFilename(const String& taken)
{
    String stem, extension, unnumbered;
    if (!splitAtExtension(taken, stem, extension)) return String();
    const int n = trailingNumber(stem, unnumbered);
    if (n == 0) return firstFreeNumbered(stem, extension, 1);
    // Counting goes on from the taken number: "/M/a (3).jpg" leads to "/M/a (4).jpg" or higher,
    // even if (1) is free.
    return firstFreeNumbered(unnumbered, extension, n + 1);
}

bool toNextOutputFilename(String& taken)
{
    taken = getNextOutputFilename(taken);
    return !taken.IsEmpty();
}

String getRelativeFilename(const String& path, bool stripExtension)
{
    String name;
    // Without a slash lastIndex gives −1, so the cut starts at 0 and keeps the whole text.
    if (path.IsEmpty() || path.SubString(lastIndex(path, u'/') + 1, name) != E_SUCCESS)
        return String();
    const int dot = stripExtension ? lastIndex(name, u'.') : -1;
    if (dot >= 0) name.Remove(dot, name.GetLength() - dot);
    return name;
}

String getAbsDirPath(const String& path)
{
    if (path.GetLength() < 2) return path;
    String folder;
    const int slash = lastIndex(path, u'/');
    if (slash < 0 || path.SubString(0, slash, folder) != E_SUCCESS) return String();
    return folder;
}

void addImgFileNamesFrom(const String& folder, NameList& out)
{
    NameList extensions;
    extensions.Construct(int(std::size(kPictureExtensions)));
    bool complete = true;
    // After the first failed copy no more are tried, and the folder is then not listed at all,
    // rather than listed with some picture types silently left out.
    for (const char* e : kPictureExtensions) complete = complete && appendCopy(extensions, e);
    if (complete) addFileNamesFrom(folder, extensions, out);
    deleteAndRemoveAllFrom(extensions);
}

void addFileNamesFrom(const String& folder, const NameList& extensions, NameList& out)
{
    if (extensions.GetCount() == 0) return;
    forEachEntry(folder, [&](const Osp::Io::DirEntry& entry) {
        if (entry.IsDirectory()) return true;
        const String name = entry.GetName();
        for (int i = 0; i < extensions.GetCount(); ++i) {
            const String* extension = nullptr;
            extensions.GetAt(i, extension);
            // Returning at the first match keeps a name from being added twice when several
            // extensions fit it.
            if (extension && name.EndsWith(*extension)) return appendCopy(out, name);
        }
        return true;
    });
}

void addSubDirNamesFrom(const String& folder, NameList& out)
{
    forEachEntry(folder, [&](const Osp::Io::DirEntry& entry) {
        const String name = entry.GetName();
        if (!entry.IsDirectory() || name == String(".") || name == String("..")) return true;
        return appendCopy(out, name);
    });
}

void deleteAndRemoveAllFrom(NameList& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const String* s = nullptr;
        list.GetAt(i, s);
        delete s;
    }
    // The strings are deleted first, because emptying the list loses the only pointers to them.
    list.RemoveAll();
    list.Trim();
}

String getResStr(const String& key)
{
    String text;
    const Osp::App::Application* app = Osp::App::Application::GetInstance();
    const Osp::App::AppResource* resource = app ? app->GetAppResource() : nullptr;
    if (!resource || resource->GetString(key, text) != E_SUCCESS) text.Clear();
    return text;
}

void launchBrowserApp(const String& address)
{
    Osp::Base::Collection::ArrayList args;
    if (args.Construct(10) != E_SUCCESS) return;
    String* argument = new (std::nothrow) String(address);
    // Until Add succeeds the string belongs to this function and is deleted here; afterwards
    // RemoveAll(true) at the end frees it with the list, whether or not a browser was found.
    if (!argument || args.Add(argument) != E_SUCCESS) {
        delete argument;
        return;
    }
    std::unique_ptr<Osp::App::AppControl> browser(Osp::App::AppManager::FindAppControlN(
        Osp::App::APPCONTROL_BROWSER, Osp::App::OPERATION_MAIN));
    if (browser) browser->Start(&args, nullptr);
    args.RemoveAll(true);
}

String getFirstWithDotsIfNeeded(const String& text, int maximum)
{
    if (maximum >= text.GetLength()) return text;
    if (maximum <= 2) return String();
    String kept;
    // The three dots count toward the maximum: "photograph" with 7 keeps 4 characters and gives
    // "phot...".
    text.SubString(0, maximum - 3, kept);
    kept.Append(String("..."));
    return kept;
}

String getLastWithDotsIfNeeded(const String& text, int maximum)
{
    if (maximum >= text.GetLength()) return text;
    if (maximum <= 2) return String();
    String kept;
    // "photograph" with 7 starts at 10 − 4 = 6 and gives "...raph".
    text.SubString(text.GetLength() - (maximum - 3), kept);
    return String("...") + kept;
}

// Chroma offsets in fixed point with 5 or 6 fraction bits: 45/32 ≈ 1.402 (red from Cr),
// 23/32 ≈ 0.714 and 11/32 ≈ 0.344 (green), 113/64 ≈ 1.766 (blue from Cb). The shifts are
// arithmetic, so negative offsets round toward minus infinity; |Cr'|, |Cb'| ≤ 128 keeps every
// product far inside int.
bool convertYCbCr420pToARGB8888(const std::vector<std::uint8_t>& data, Bitmap& target)
{
    if (target.GetPixelColorFormat() != Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) return false;
    const int w = target.GetWidth(), h = target.GetHeight();
    const int cw = w / 2, ch = h / 2;
    // Without this test ch − 1 or cw − 1 would be −1 and the chroma index below would leave its
    // plane.
    if (cw < 1 || ch < 1) return false;
    const std::size_t lumaSize = std::size_t(w) * std::size_t(h);
    const std::size_t chromaSize = std::size_t(cw) * std::size_t(ch);
    // A 4 × 4 picture needs 16 + 2 * 4 = 24 bytes; extra bytes at the end are ignored. Every check
    // is made before the lock, so no early return leaves the bitmap locked.
    if (data.size() < lumaSize + 2 * chromaSize) return false;
    Osp::Graphics::BufferInfo info;
    if (target.Lock(info, -1) != E_SUCCESS) return false;
    const std::uint8_t* luma = data.data();
    const std::uint8_t* cb = luma + lumaSize;
    const std::uint8_t* cr = cb + chromaSize;
    auto* pixels = static_cast<std::uint8_t*>(info.pPixels);
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; x += 2) {
            // For w = 5 there are 2 chroma columns; x = 4 would ask for column 2 and is held at 1.
            const std::size_t c = std::size_t(std::min(y / 2, ch - 1)) * std::size_t(cw) +
                                  std::size_t(std::min(x / 2, cw - 1));
            // A sample of 128 means no colour offset. With cb = 128 and cr = 228, crv is 100, so r
            // = 140, g = 71 and b = 0; a luma of 100 then gives (240, 29, 100).
            const int cbv = cb[c] - 128, crv = cr[c] - 128;
            const int r = (45 * crv) >> 5;
            const int g = (23 * crv + 11 * cbv) >> 5;
            const int b = (113 * cbv) >> 6;
            for (int py = y; py < std::min(y + 2, h); ++py) {
                // The pitch counts bytes and may exceed w * 4, so the row is found on the byte
                // pointer before the cast. The luma plane has no padding and is indexed by w.
                auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(py) * info.pitch);
                for (int px = x; px < std::min(x + 2, w); ++px) {
                    const int lv = luma[std::size_t(py) * std::size_t(w) + std::size_t(px)];
                    // Green is subtracted, since both chroma parts lower it; the sums can leave
                    // 0..255, hence the clamping.
                    row[px] = pack8888(255, clamp255(lv + r), clamp255(lv - g), clamp255(lv + b));
                }
            }
        }
    }
    return target.Unlock() == E_SUCCESS;
}

} // namespace LuFunctions
