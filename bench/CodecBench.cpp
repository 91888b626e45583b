// JPEG decode and encode of a 2560 × 1600 photo, a baseline file and a progressive copy of it,
// beside libjpeg-turbo's own tjbench run on the same files in the same run: full-size decode
// and encode within 10 % of tjbench; the 76 × 76 decode of the baseline file at most 0.6 × its
// full-size decode (DCT scaling, never a full-size picture in between). Every decode's peak
// heap use is reported beside the bytes of its result. Prints every figure beside its goal.
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"
#include "platform/media/PictureEncoder.h"

#include "BenchReport.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using Osp::Graphics::Bitmap;
using Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;

// Heap accounting for the peak of one decode: every allocation of the process goes through
// these, counted by its usable size.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> gHeapNow{0}, gHeapPeak{0};

void* Counted(void* p)
{
    if (p) {
        long long now = gHeapNow += static_cast<long long>(malloc_usable_size(p));
        long long peak = gHeapPeak.load();
        while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}

void Uncount(void* p)
{
    if (p) gHeapNow -= static_cast<long long>(malloc_usable_size(p));
}

} // namespace

extern "C" {
void* malloc(std::size_t n)
{
    return Counted(__libc_malloc(n));
}
void* calloc(std::size_t n, std::size_t size)
{
    return Counted(__libc_calloc(n, size));
}
void* realloc(void* p, std::size_t n)
{
    Uncount(p);
    return Counted(__libc_realloc(p, n));
}
void free(void* p)
{
    Uncount(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n)
{
    return Counted(__libc_memalign(alignment, n));
}
void* aligned_alloc(std::size_t alignment, std::size_t n)
{
    return Counted(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n)
{
    *out = Counted(__libc_memalign(alignment, n));
    return *out ? 0 : ENOMEM;
}
}

namespace {

const char* const kPhoto = VERBELO_TESTDATA "/photos/BytheWater-2560x1600.jpg";
constexpr int kWidth = 2560, kHeight = 1600;

struct Sources
{
    std::string folder, baseline, progressive, ppm;
    std::unique_ptr<Bitmap> picture; // the baseline file decoded, for the encoders
} gSources;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteAll(const std::string& path, const void* bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return bool(out);
}

// The baseline photo, a lossless progressive copy of it, and its pixels as PPM for tjbench.
bool MakeSources()
{
    char folder[] = "/tmp/verbelo-codecbench-XXXXXX";
    if (!mkdtemp(folder)) return false;
    gSources.folder = folder;
    gSources.baseline = kPhoto;
    gSources.progressive = gSources.folder + "/progressive.jpg";
    gSources.ppm = gSources.folder + "/picture.ppm";

    const std::string jpeg = ReadAll(kPhoto);
    tjhandle t = tjInitTransform();
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    tjtransform xform{};
    xform.op = TJXOP_NONE;
    xform.options = TJXOPT_PROGRESSIVE;
    int rc = tjTransform(t, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), 1,
                         &out, &outSize, &xform, 0);
    tjDestroy(t);
    if (rc != 0 || !WriteAll(gSources.progressive, out, outSize)) return false;
    tjFree(out);

    Osp::Media::Image image;
    image.Construct();
    gSources.picture.reset(image.DecodeN(kPhoto, BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!gSources.picture || gSources.picture->GetWidth() != kWidth) return false;
    Osp::Graphics::BufferInfo info;
    gSources.picture->Lock(info);
    std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t p;
            std::memcpy(&p, static_cast<const char*>(info.pPixels) + y * info.pitch + 4 * x, 4);
            ppm += char((p >> 16) & 0xFF), ppm += char((p >> 8) & 0xFF), ppm += char(p & 0xFF);
        }
    gSources.picture->Unlock();
    return WriteAll(gSources.ppm, ppm.data(), ppm.size());
}

struct DecodeCase
{
    std::string name;
    const std::string* path;
    int boxWidth, boxHeight; // 0: full size
};

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> cases;
    for (auto [kind, path] : {std::pair{"baseline", &gSources.baseline},
                              std::pair{"progressive", &gSources.progressive}}) {
        cases.push_back({std::string("decode/full/") + kind, path, 0, 0});
        cases.push_back({std::string("decode/1809x1808/") + kind, path, 1809, 1808});
        cases.push_back({std::string("decode/76x76/") + kind, path, 76, 76});
    }
    return cases;
}

Bitmap* DecodeOnce(const DecodeCase& c)
{
    Osp::Media::Image image;
    image.Construct();
    Osp::Base::String path(c.path->c_str());
    return c.boxWidth > 0
               ? image.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888, c.boxWidth, c.boxHeight)
               : image.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888);
}

struct Memory
{
    long long peak = 0, result = 0;
};
std::map<std::string, Memory> gMemory;

void MeasureMemory(const DecodeCase& c)
{
    const long long before = gHeapNow.load();
    gHeapPeak = before;
    std::unique_ptr<Bitmap> b(DecodeOnce(c));
    Memory& m = gMemory[c.name];
    m.peak = gHeapPeak.load() - before;
    m.result = b ? 4LL * b->GetWidth() * b->GetHeight() : 0;
}

// Every run of ours and of tjbench gets the same warm-up and the same timing window, and each
// comparison runs its two sides back to back, round after round: the machine is shared, so a
// ratio is taken within one round and the median over the rounds is the figure.
constexpr double kWarmUpSeconds = 0.5;
constexpr double kWindowSeconds = 1.0;
constexpr int kRoundsWithoutGoal = 3;

template <class Body> void Register(const std::string& name, Body body)
{
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(kWarmUpSeconds)
        ->MinTime(kWindowSeconds);
}

void RegisterAll()
{
    for (const DecodeCase& c : DecodeCases())
        Register(c.name, [c](benchmark::State& state) {
            for (auto _ : state) {
                std::unique_ptr<Bitmap> b(DecodeOnce(c));
                if (!b) state.SkipWithError("decode failed");
                benchmark::DoNotOptimize(b.get());
            }
        });
    Register("encode/memory", [](benchmark::State& state) {
        for (auto _ : state) {
            Osp::Media::EncodedPicture out;
            if (Osp::Media::EncodePicture(*gSources.picture, Osp::Media::IMG_FORMAT_JPG, out) != 0)
                state.SkipWithError("encode failed");
            benchmark::DoNotOptimize(out.Data());
        }
    });
    Register("encode/file", [](benchmark::State& state) {
        const std::string path = gSources.folder + "/encoded.jpg";
        Osp::Media::Image image;
        image.Construct();
        for (auto _ : state)
            if (image.EncodeToFile(*gSources.picture, Osp::Media::IMG_FORMAT_JPG, path.c_str(),
                                   true) != 0)
                state.SkipWithError("encode failed");
    });
}

// tjbench's figure in milliseconds per picture: the "Comp Perf" or "Decomp Perf" column of
// its -quiet table (megapixels per second), or 0 when it cannot be run or read. BGRX is
// tjbench's nearest to our BGRA: the same four bytes per pixel through the same conversion,
// the fourth byte 0xFF in both.
double Tjbench(const std::string& arguments, bool compress)
{
    char timing[64];
    std::snprintf(timing, sizeof timing, " -benchtime %g -warmup %g", kWindowSeconds,
                  kWarmUpSeconds);
    const std::string command = "cd " + gSources.folder + " && tjbench " + arguments + " -bgrx" +
                                timing + " -quiet -nowrite 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    char line[512];
    double perf = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::strncmp(line, "BGRX", 4) != 0) continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; in >> f;) fields.push_back(f);
        // Compress: BGRX (TD) 4:2:0 90 W H CompPerf Ratio -; decompress: ... DecompPerf last.
        const std::string& value = compress ? fields.at(6) : fields.back();
        perf = std::atof(value.c_str());
    }
    pclose(pipe);
    return perf > 0 ? double(kWidth) * kHeight / (perf * 1e6) * 1e3 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Osp::Io::VirtualFolders::SetIdentity(true); // the files are read by their real paths
    if (!MakeSources()) {
        std::fprintf(stderr, "CodecBench: cannot prepare the photo %s\n", kPhoto);
        return 1;
    }
    for (const DecodeCase& c : DecodeCases()) MeasureMemory(c);
    benchmark::Initialize(&argc, argv);
    RegisterAll();

    std::vector<Comparison> comparisons = {
        {"decode/full/baseline", "tjbench", 1.10, true,
         [] { return Tjbench(gSources.baseline, false); }},
        {"decode/full/progressive", "tjbench", 1.10, true,
         [] { return Tjbench(gSources.progressive, false); }},
        {"encode/memory", "tjbench", 1.10, true,
         [] { return Tjbench(gSources.ppm + " 90 -subsamp 420 -componly", true); }},
        {"decode/76x76/baseline", "decode/full/baseline", 0.60},
    };
    RunRounds(comparisons);
    std::map<std::string, double> others;
    for (const char* name : {"decode/1809x1808/baseline", "decode/1809x1808/progressive",
                             "decode/76x76/progressive", "encode/file"}) {
        std::vector<double> times;
        for (int round = 0; round < kRoundsWithoutGoal; ++round) times.push_back(RunOnce(name));
        others[name] = Median(times);
    }
    benchmark::Shutdown();

    std::printf("\nCodecBench on a %d x %d photo, BGRA, one thread (real time per picture, median "
                "of %d rounds)\n",
                kWidth, kHeight, kRounds);
    bool ok = true;
    for (const Comparison& c : comparisons) ok &= Report(c);
    for (const auto& [name, ms] : others)
        PrintFigure(name, ms,
                    name == "encode/file" ? "with fsync of file and folder; no goal" : "no goal",
                    "");
    std::printf("\nPeak heap during one decode, beside the result's own bytes\n");
    for (const auto& [name, m] : gMemory)
        std::printf("%-28s peak %8.2f MB   result %8.2f MB   (%.2f x)\n", name.c_str(),
                    m.peak / 1048576.0, m.result / 1048576.0,
                    m.result > 0 ? double(m.peak) / m.result : 0.0);

    std::string cleanup = "rm -rf " + gSources.folder;
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "CodecBench: %s left\n", gSources.folder.c_str());
    return ok ? 0 : 1;
}
