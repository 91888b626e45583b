// The tone and colour passes on a 2560 × 1600 photo in both pixel formats, beside their
// yardsticks measured in the same rounds: one memcpy of the picture for the table, negative,
// saturation and grey-scale passes, one applyLUTs pass on AVX2 for the two automatic
// measurements (white balance, automatic levels, which have AVX2 loops only). The three table
// passes run on each vector path the processor has, AVX-512 VBMI beside AVX2, each with its
// own goals. Building the tables without the automatic steps has a fixed budget of 0.1 ms.
// Prints every figure beside its goal.
#include "imaging/Tone.h"
#include "imaging/ToneLoops.h"
#include "platform/base/String.h"
#include "platform/base/VectorPath.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RowBands.h"
#include "platform/io/VirtualFolders.h"
#include "platform/media/Image.h"

#include "BenchReport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace LuFunctions;
using Osp::Base::CurrentVectorPath;
using Osp::Base::SetVectorPath;
using Osp::Base::SupportsVectorPath;
using Osp::Base::VectorPath;
using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

namespace {

const char* const kPhoto = VERBELO_TESTDATA "/photos/Autumn-2560x1600.jpg";

// The vector paths of the table passes and their goals, in memcpy times.
struct PathGoals
{
    VectorPath path;
    const char* name;
    double applyLUTs, saturate, greyScale;
};
const PathGoals kPaths[] = {{VectorPath::Avx512Vbmi, "vbmi", 2, 2, 2},
                            {VectorPath::Avx2, "avx2", 2.5, 4, 4}};

// The photo decoded by the platform in each format, kept as a bitmap and as its pixels.
struct Photo
{
    std::unique_ptr<Bitmap> bitmap;
    std::vector<std::uint32_t> argb8888;
    std::vector<std::uint16_t> rgb565;
    Dimension size;
};
Photo gPhoto565, gPhoto8888;

template <typename T> Photo& photo()
{
    if constexpr (sizeof(T) == 2)
        return gPhoto565;
    else
        return gPhoto8888;
}
template <typename T> std::vector<T>& pixels()
{
    if constexpr (sizeof(T) == 2)
        return gPhoto565.rgb565;
    else
        return gPhoto8888.argb8888;
}

template <typename T> bool loadPhoto()
{
    Osp::Media::Image decoder;
    if (decoder.Construct() != 0) return false;
    const auto format = sizeof(T) == 2 ? Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565
                                       : Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    Photo& p = photo<T>();
    p.bitmap.reset(decoder.DecodeN(Osp::Base::String(kPhoto), format));
    if (p.bitmap == nullptr) return false;
    p.size = Dimension(p.bitmap->GetWidth(), p.bitmap->GetHeight());
    BufferInfo info;
    if (p.bitmap->Lock(info, -1) != 0) return false;
    const auto* px = static_cast<const T*>(info.pPixels);
    pixels<T>().assign(px, px + std::size_t(p.size.width) * p.size.height);
    p.bitmap->Unlock();
    return p.size == Dimension(2560, 1600);
}

// Tables of a typical request: three sliders moved, no automatic step.
std::vector<std::uint8_t> requestLUTs()
{
    std::unique_ptr<std::uint8_t[]> t(getGradationLUTs256(false, false, 120, 40, 130, nullptr));
    return std::vector<std::uint8_t>(t.get(), t.get() + LUTS_BYTES);
}

void finish(benchmark::State&, void* data)
{
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
}

template <typename T> void benchMemcpy(benchmark::State& state)
{
    TimeMemcpy(state, pixels<T>());
}

// A pass from the photo's pixels into a second array, as the editor makes its displayed
// picture from the working one.
template <typename T, typename Pass> void runPass(benchmark::State& state, Pass pass)
{
    const auto& source = pixels<T>();
    std::vector<T> destination(source.size());
    for (auto _ : state) {
        pass(photo<T>().size, source.data(), destination.data());
        finish(state, destination.data());
    }
}

template <typename T> void benchApplyLUTs(benchmark::State& state)
{
    const auto t = requestLUTs();
    runPass<T>(state, [&](const Dimension& size, const T* s, T* d) {
        if constexpr (sizeof(T) == 2)
            applyLUTsRGB565(size, s, d, t.data());
        else
            applyLUTsARGB8888(size, s, d, t.data());
    });
}

template <typename T> void benchNegative(benchmark::State& state)
{
    runPass<T>(state, [](const Dimension& size, const T* s, T* d) {
        if constexpr (sizeof(T) == 2)
            toNegativeRGB565(size, s, d);
        else
            toNegativeARGB8888(size, s, d);
    });
}

template <typename T> void benchSaturate(benchmark::State& state)
{
    const auto t = requestLUTs();
    runPass<T>(state, [&](const Dimension& size, const T* s, T* d) {
        if constexpr (sizeof(T) == 2)
            saturateRGB565(size, s, d, 150, t.data());
        else
            saturateARGB8888(size, s, d, 150, t.data());
    });
}

template <typename T> void benchGreyScale(benchmark::State& state)
{
    const auto t = requestLUTs();
    runPass<T>(state, [&](const Dimension& size, const T* s, T* d) {
        if constexpr (sizeof(T) == 2)
            toGreyScaleRGB565(size, s, d, t.data());
        else
            toGreyScaleARGB8888(size, s, d, t.data());
    });
}

template <typename T> void benchWhiteBalance(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::uint8_t> t(defaultLUTs.begin(), defaultLUTs.end());
        autoWhiteBalance(*photo<T>().bitmap, t.data());
        finish(state, t.data());
    }
}

// The levels step as the tables get it: the histograms of the bitmap through the tables, the
// range and the stretch.
template <typename T> void benchAutoLevels(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> t(
            getGradationLUTs256(false, true, 100, 50, 100, photo<T>().bitmap.get()));
        finish(state, t.get());
    }
}

void benchTables(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> t(getGradationLUTs256(false, false, 120, 40, 130, nullptr));
        finish(state, t.get());
    }
}

// `bench` run with the passes on `path`.
std::function<void(benchmark::State&)> onPath(VectorPath path, void (*bench)(benchmark::State&))
{
    return [path, bench](benchmark::State& state) {
        const VectorPath before = SetVectorPath(path);
        bench(state);
        SetVectorPath(before);
    };
}

// Each table pass under "<pass>/<format>/<path>" for every path the processor runs.
void registerTablePasses()
{
    struct Pass
    {
        const char* name;
        void (*argb8888)(benchmark::State&);
        void (*rgb565)(benchmark::State&);
    };
    const Pass passes[] = {
        {"applyLUTs", benchApplyLUTs<std::uint32_t>, benchApplyLUTs<std::uint16_t>},
        {"saturate", benchSaturate<std::uint32_t>, benchSaturate<std::uint16_t>},
        {"toGreyScale", benchGreyScale<std::uint32_t>, benchGreyScale<std::uint16_t>}};
    for (const PathGoals& p : kPaths) {
        if (!SupportsVectorPath(p.path)) continue;
        for (const Pass& pass : passes) {
            const std::string name = pass.name, path = p.name;
            RegisterInMilliseconds(name + "/ARGB8888/" + path, onPath(p.path, pass.argb8888));
            RegisterInMilliseconds(name + "/RGB565/" + path, onPath(p.path, pass.rgb565));
        }
    }
}

void registerAll()
{
    const auto add = RegisterInMilliseconds;
    add("memcpy/ARGB8888", benchMemcpy<std::uint32_t>);
    add("memcpy/RGB565", benchMemcpy<std::uint16_t>);
    registerTablePasses();
    add("toNegative/ARGB8888", benchNegative<std::uint32_t>);
    add("toNegative/RGB565", benchNegative<std::uint16_t>);
    add("whiteBalance/ARGB8888", benchWhiteBalance<std::uint32_t>);
    add("whiteBalance/RGB565", benchWhiteBalance<std::uint16_t>);
    add("autoLevels/ARGB8888", benchAutoLevels<std::uint32_t>);
    add("autoLevels/RGB565", benchAutoLevels<std::uint16_t>);
    add("gradationLUTs", benchTables);
}

} // namespace

int main(int argc, char** argv)
{
    Osp::Io::VirtualFolders::SetIdentity(true); // the photo is read by its real path
    // One thread, as the yardstick's memcpy: the passes' helpers would otherwise split the rows.
    Osp::Graphics::SetBandHelpers(0);
    if (!loadPhoto<std::uint16_t>() || !loadPhoto<std::uint32_t>()) {
        std::fprintf(stderr, "ToneBench: cannot decode the 2560 x 1600 photo %s\n", kPhoto);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    registerAll();
    std::vector<Comparison> comparisons;
    for (const char* format : {"ARGB8888", "RGB565"}) {
        const std::string f = format;
        // Each table pass on the wider path, then on AVX2 beside it.
        for (const auto& [name, goal] : {std::pair{"applyLUTs/", &PathGoals::applyLUTs},
                                         {"saturate/", &PathGoals::saturate},
                                         {"toGreyScale/", &PathGoals::greyScale}})
            for (const PathGoals& p : kPaths)
                if (SupportsVectorPath(p.path))
                    comparisons.push_back({name + f + "/" + p.name, "memcpy/" + f, p.*goal});
        comparisons.push_back({"toNegative/" + f, "memcpy/" + f, 2});
        comparisons.push_back({"whiteBalance/" + f, "applyLUTs/" + f + "/avx2", 1});
        comparisons.push_back({"autoLevels/" + f, "applyLUTs/" + f + "/avx2", 1});
    }
    comparisons.push_back({"gradationLUTs", "the budget", 1, true, [] { return 0.1; }});
    RunRounds(comparisons);
    benchmark::Shutdown();
    std::printf("\nToneBench on a 2560 x 1600 photo, one thread (real time per call, median of %d "
                "rounds)\n",
                kRounds);
    bool ok = true;
    for (const Comparison& c : comparisons) ok &= Report(c);
    return ok ? 0 : 1;
}
