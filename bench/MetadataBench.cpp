// The cost of the metadata a save keeps, on the 2560 × 1600 photo that holds every part (an
// EXIF block of 44 KB with a thumbnail, an XMP packet, a colour profile). The JPEG save with
// the metadata is timed beside the same save without it, one of each in turn, so that both
// sides of a pair meet the same machine; and the metadata's own work (reading the source's
// segments, rewriting the EXIF block, joining them to the encoded picture) beside the plain
// save. Goal: the metadata adds under 2 % to the save. The files go to memory (/dev/shm where
// there is one), since a disk's sync varies by far more than the 2 % measured. Prints every
// figure beside its goal.
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"
#include "platform/media/JpegMetadata.h"
#include "platform/media/PictureEncoder.h"

#include "FigureReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Osp::Graphics::Bitmap;

namespace {

const char* const kPhoto = VERBELO_TESTDATA "/photos/ColorfulCups-2560x1600.jpg";
constexpr double kMostAdded = 0.02;

struct Sources
{
    std::string folder;
    std::unique_ptr<Bitmap> picture;
    Osp::Media::EncodedPicture encoded; // the picture as the save encodes it
} gSources;

bool MakeSources()
{
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string folder = std::string(base) + "/verbelo-metadatabench-XXXXXX";
        if (mkdtemp(folder.data())) {
            gSources.folder = folder;
            break;
        }
    }
    if (gSources.folder.empty()) return false;
    Osp::Media::Image image;
    image.Construct();
    gSources.picture.reset(image.DecodeN(kPhoto, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    return gSources.picture &&
           Osp::Media::EncodePicture(*gSources.picture, Osp::Media::IMG_FORMAT_JPG,
                                     gSources.encoded) == Osp::Base::E_SUCCESS &&
           !Osp::Media::MetadataForSave(kPhoto, {2560, 1600}).empty();
}

// One save in milliseconds, or 0 when it failed.
double SaveOnce(const char* metadataFrom)
{
    const std::string path = gSources.folder + "/saved.jpg";
    Osp::Media::Image image;
    image.Construct();
    const auto start = std::chrono::steady_clock::now();
    if (image.EncodeToFile(*gSources.picture, Osp::Media::IMG_FORMAT_JPG, path.c_str(), true,
                           metadataFrom) != Osp::Base::E_SUCCESS)
        return 0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Saves with and without the metadata in turn; each round keeps the ratio of its pairs' sums.
constexpr int kPairRounds = 25, kPairsPerRound = 4;

void TimeSavesInPairs(Comparison& c)
{
    for (int round = 0; round < kPairRounds; ++round) {
        double with = 0, without = 0;
        for (int pair = 0; pair < kPairsPerRound; ++pair) {
            without += SaveOnce("");
            with += SaveOnce(kPhoto);
        }
        Keep(c, with / kPairsPerRound, without / kPairsPerRound);
    }
}

void RegisterAll()
{
    RegisterInMilliseconds("save/plain", [](benchmark::State& state) {
        for (auto _ : state)
            if (SaveOnce("") <= 0) state.SkipWithError("save failed");
    });
    RegisterInMilliseconds("metadata/read-rewrite-join", [](benchmark::State& state) {
        const Osp::Graphics::Dimension size(gSources.picture->GetWidth(),
                                            gSources.picture->GetHeight());
        std::vector<unsigned char> file;
        for (auto _ : state) {
            const auto segments = Osp::Media::MetadataForSave(kPhoto, size);
            if (segments.empty() ||
                Osp::Media::WithSegments(gSources.encoded.Data(), gSources.encoded.Size(), segments,
                                         file) != Osp::Base::E_SUCCESS)
                state.SkipWithError("metadata failed");
            benchmark::DoNotOptimize(file.data());
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    Osp::Io::VirtualFolders::SetIdentity(true); // the files are read by their real paths
    if (!MakeSources()) {
        std::fprintf(stderr, "MetadataBench: cannot prepare the photo %s\n", kPhoto);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    std::vector<Comparison> comparisons = {
        {"metadata/read-rewrite-join", "save/plain", kMostAdded},
    };
    RunRounds(comparisons);
    benchmark::Shutdown();
    Comparison pairs{"save/with-metadata", "save/plain", 1 + kMostAdded};
    TimeSavesInPairs(pairs);

    std::printf("\nMetadataBench on a %d x %d photo with EXIF, XMP and a colour profile, one "
                "thread, saved to %s (real time per save, median of the rounds)\n",
                gSources.picture->GetWidth(), gSources.picture->GetHeight(),
                gSources.folder.c_str());
    bool ok = Report(pairs);
    for (const Comparison& c : comparisons) ok &= Report(c);
    const std::string cleanup = "rm -rf " + gSources.folder;
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "MetadataBench: %s left\n", gSources.folder.c_str());
    return ok ? 0 : 1;
}
