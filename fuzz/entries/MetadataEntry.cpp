// A picture's metadata as the file browser and the Info screen read it.
#include "EntrySupport.h"
#include "FuzzEntries.h"

#include "platform/content/ImageMetadata.h"

#include <memory>

namespace VerbeloFuzz {

// Writes the input to disk, reads its metadata through the platform and checks the ranges of what
// comes back. The first value out of range ends the run with its message.
std::string ReadMetadata(Bytes input)
{
    UseQuickDecodeLimits();
    const std::string file = WriteScratchFile("metadata", input);
    const std::unique_ptr<Osp::Content::ImageMetadata> meta(
        Osp::Content::ContentManagerUtil::GetImageMetaN(file.c_str()));
    // No metadata counts as a refused input, not a broken contract.
    if (!meta) return "";
    const int orientation = meta->GetOrientation();
    if (orientation < 0 || orientation > 8)
        return "orientation " + std::to_string(orientation) + " outside 0..8";
    if (meta->GetWidth() < 0 || meta->GetHeight() < 0) return "a negative size";
    const std::unique_ptr<Osp::Graphics::Bitmap> thumbnail(meta->GetThumbnailN());
    // A missing thumbnail is fine, but one that exists must be at least 1 by 1.
    if (thumbnail && (thumbnail->GetWidth() < 1 || thumbnail->GetHeight() < 1))
        return "an empty thumbnail";
    return "";
}

} // namespace VerbeloFuzz
