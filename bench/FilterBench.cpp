// Flips, quarter turns and the convolution filters on a 2560 × 1600 photo in both pixel
// formats, measured beside their yardsticks in the same run: one memcpy of the picture for the
// flips and turns, and libvips on one thread for the filters. Prints every figure beside its
// goal.
//
// The libvips yardsticks work on the same photo as 3-band 8-bit pixels in memory, with the
// operation cache off and evaluation forced by writing the result to memory:
// - Gaussian blur: vips_convsep with the seven integer weights 109 144 170 179 170 144 109,
//   scale 1024, integer precision.
// - Edge detection: vips_conv with the 3 × 1 mask 256 512 256 (scale 1024), then vips_conv of
//   that, cast to 16 bits, with the 1 × 3 mask 1024 0 -1023 (scale 1024), vips_abs and a cast
//   back to 8 bits.
// - Unsharp masking: the convsep blur above, then in + ((in - blurred) << 1) in integers and a
//   cast to 8 bits.
// libvips comes first: its GLib headers have members named "signals", which Qt's keyword
// macros (pulled in by the platform's strings) would rewrite.
#include <vips/vips.h>

#include "imaging/Convolution.h"
#include "imaging/Transforms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RowBands.h"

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
using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

namespace {

const char* const kPhoto = VERBELO_TESTDATA "/photos/Autumn-2560x1600.jpg";

// The photo as interleaved RGB bytes and in both of our pixel formats.
struct Photo
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint32_t> argb8888;
    std::vector<std::uint16_t> rgb565;
};

bool loadPhoto(Photo& photo)
{
    VipsImage* image = vips_image_new_from_file(kPhoto, nullptr);
    if (image == nullptr) return false;
    VipsImage* rgb = nullptr;
    const bool ok = vips_colourspace(image, &rgb, VIPS_INTERPRETATION_sRGB, nullptr) == 0 &&
                    vips_image_get_bands(rgb) == 3;
    g_object_unref(image);
    if (!ok) return false;
    std::size_t bytes = 0;
    auto* data = static_cast<std::uint8_t*>(vips_image_write_to_memory(rgb, &bytes));
    photo.width = vips_image_get_width(rgb);
    photo.height = vips_image_get_height(rgb);
    g_object_unref(rgb);
    photo.rgb.assign(data, data + bytes);
    g_free(data);
    const std::size_t n = std::size_t(photo.width) * photo.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t r = photo.rgb[3 * i], g = photo.rgb[3 * i + 1],
                            b = photo.rgb[3 * i + 2];
        photo.argb8888.push_back(0xFF000000u | r << 16 | g << 8 | b);
        photo.rgb565.push_back(std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
    }
    return true;
}

Photo gPhoto;

template <typename T> const std::vector<T>& pixels();
template <> const std::vector<std::uint32_t>& pixels()
{
    return gPhoto.argb8888;
}
template <> const std::vector<std::uint16_t>& pixels()
{
    return gPhoto.rgb565;
}

template <typename T> std::unique_ptr<Bitmap> photoBitmap()
{
    auto b = std::make_unique<Bitmap>();
    b->Construct(Dimension(gPhoto.width, gPhoto.height),
                 sizeof(T) == 2 ? Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565
                                : Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    BufferInfo info;
    b->Lock(info, -1);
    std::memcpy(info.pPixels, pixels<T>().data(), pixels<T>().size() * sizeof(T));
    b->Unlock();
    return b;
}

// --- ours ---

template <typename T> void benchMemcpy(benchmark::State& state)
{
    TimeMemcpy(state, pixels<T>());
}

template <typename T> void benchFlipH(benchmark::State& state)
{
    std::vector<T> p = pixels<T>();
    const Dimension size(gPhoto.width, gPhoto.height);
    for (auto _ : state) {
        flipH<T>(size, p.data(), p.data());
        benchmark::ClobberMemory();
    }
}

template <typename T> void benchFlipV(benchmark::State& state)
{
    std::vector<T> p = pixels<T>();
    const Dimension size(gPhoto.width, gPhoto.height);
    for (auto _ : state) {
        flipV<T>(size, p.data(), p.data());
        benchmark::ClobberMemory();
    }
}

template <typename T, bool CounterClockwise> void benchTurn(benchmark::State& state)
{
    const auto& source = pixels<T>();
    std::vector<T> destination(source.size());
    const Dimension turned(gPhoto.height, gPhoto.width);
    for (auto _ : state) {
        if (CounterClockwise)
            rotate90degCCW<T>(turned, source.data(), destination.data());
        else
            rotate90degCW<T>(turned, source.data(), destination.data());
        benchmark::ClobberMemory();
    }
}

template <typename T, LuSeparatedKernels Kernel> void benchConvolve(benchmark::State& state)
{
    auto source = photoBitmap<T>();
    Bitmap destination;
    destination.Construct(Dimension(gPhoto.width, gPhoto.height), source->GetPixelColorFormat());
    for (auto _ : state)
        if (!convolveSeparated(*source, destination, Kernel)) state.SkipWithError("failed");
}

template <typename T> void benchUnsharp(benchmark::State& state)
{
    auto source = photoBitmap<T>();
    for (auto _ : state) {
        std::unique_ptr<Bitmap> sharp(unsharpMasking(*source));
        if (!sharp) state.SkipWithError("failed");
    }
}

// --- libvips ---

VipsImage* matrix(int w, int h, const std::vector<double>& values)
{
    VipsImage* m = vips_image_new_matrix_from_array(w, h, values.data(), int(values.size()));
    vips_image_set_double(m, "scale", 1024);
    vips_image_set_double(m, "offset", 0);
    return m;
}

// Runs `build` on the photo in memory and forces the result out.
void runVips(benchmark::State& state,
             const std::function<int(VipsImage* in, VipsObject* scope, VipsImage** out)>& build)
{
    for (auto _ : state) {
        VipsImage* in =
            vips_image_new_from_memory(gPhoto.rgb.data(), gPhoto.rgb.size(), gPhoto.width,
                                       gPhoto.height, 3, VIPS_FORMAT_UCHAR);
        VipsObject* scope = VIPS_OBJECT(vips_image_new());
        VipsImage* out = nullptr;
        std::size_t bytes = 0;
        void* result = nullptr;
        if (build(in, scope, &out) == 0) result = vips_image_write_to_memory(out, &bytes);
        if (result == nullptr) state.SkipWithError(vips_error_buffer());
        g_free(result);
        if (out != nullptr) g_object_unref(out);
        g_object_unref(scope);
        g_object_unref(in);
    }
}

const std::vector<double> kGauss7 = {109, 144, 170, 179, 170, 144, 109};

int vipsBlur(VipsImage* in, VipsObject* scope, VipsImage** out)
{
    VipsImage* m = matrix(7, 1, kGauss7);
    vips_object_local(scope, m);
    return vips_convsep(in, out, m, "precision", VIPS_PRECISION_INTEGER, nullptr);
}

int vipsSobel(VipsImage* in, VipsObject* scope, VipsImage** out)
{
    VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(scope, 6));
    t[0] = matrix(3, 1, {256, 512, 256});
    t[1] = matrix(1, 3, {1024, 0, -1023});
    if (vips_conv(in, &t[2], t[0], "precision", VIPS_PRECISION_INTEGER, nullptr) ||
        vips_cast_short(t[2], &t[3], nullptr) ||
        vips_conv(t[3], &t[4], t[1], "precision", VIPS_PRECISION_INTEGER, nullptr) ||
        vips_abs(t[4], &t[5], nullptr))
        return -1;
    return vips_cast_uchar(t[5], out, nullptr);
}

int vipsUnsharp(VipsImage* in, VipsObject* scope, VipsImage** out)
{
    VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(scope, 4));
    if (vipsBlur(in, scope, &t[0]) || vips_subtract(in, t[0], &t[1], nullptr) ||
        vips_lshift_const1(t[1], &t[2], 1, nullptr) || vips_add(in, t[2], &t[3], nullptr))
        return -1;
    return vips_cast_uchar(t[3], out, nullptr);
}

// --- report ---

void registerAll()
{
    const auto add = RegisterInMilliseconds;
    add("memcpy/ARGB8888", benchMemcpy<std::uint32_t>);
    add("memcpy/RGB565", benchMemcpy<std::uint16_t>);
    add("flipH/ARGB8888", benchFlipH<std::uint32_t>);
    add("flipH/RGB565", benchFlipH<std::uint16_t>);
    add("flipV/ARGB8888", benchFlipV<std::uint32_t>);
    add("flipV/RGB565", benchFlipV<std::uint16_t>);
    add("rotate90degCW/ARGB8888", benchTurn<std::uint32_t, false>);
    add("rotate90degCW/RGB565", benchTurn<std::uint16_t, false>);
    add("rotate90degCCW/ARGB8888", benchTurn<std::uint32_t, true>);
    add("rotate90degCCW/RGB565", benchTurn<std::uint16_t, true>);
    add("gaussian7/ARGB8888", benchConvolve<std::uint32_t, SK_GAUSSIAN_SEVEN>);
    add("gaussian7/RGB565", benchConvolve<std::uint16_t, SK_GAUSSIAN_SEVEN>);
    add("sobel/ARGB8888", benchConvolve<std::uint32_t, SK_SOBEL_THREE>);
    add("sobel/RGB565", benchConvolve<std::uint16_t, SK_SOBEL_THREE>);
    add("unsharp/ARGB8888", benchUnsharp<std::uint32_t>);
    add("unsharp/RGB565", benchUnsharp<std::uint16_t>);
    add("vips/gaussian7", [](benchmark::State& s) { runVips(s, vipsBlur); });
    add("vips/sobel", [](benchmark::State& s) { runVips(s, vipsSobel); });
    add("vips/unsharp", [](benchmark::State& s) { runVips(s, vipsUnsharp); });
}

} // namespace

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]) != 0) return 1;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    // One thread on both sides: the passes' helpers would otherwise split the rows.
    Osp::Graphics::SetBandHelpers(0);
    if (!loadPhoto(gPhoto) || gPhoto.width != 2560 || gPhoto.height != 1600) {
        std::fprintf(stderr, "FilterBench: cannot read the 2560 x 1600 photo %s\n", kPhoto);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    registerAll();
    std::vector<Comparison> comparisons;
    for (const char* format : {"ARGB8888", "RGB565"}) {
        const std::string f = format;
        for (const auto& [name, factor] :
             {std::pair{"flipH/", 2}, {"flipV/", 2}, {"rotate90degCW/", 4}, {"rotate90degCCW/", 4}})
            comparisons.push_back({name + f, "memcpy/" + f, double(factor)});
        for (const char* filter : {"gaussian7", "sobel", "unsharp"})
            comparisons.push_back({filter + ("/" + f), std::string("vips/") + filter, 3, false});
    }
    RunRounds(comparisons);
    benchmark::Shutdown();
    std::printf("\nFilterBench on a %d x %d photo, one thread (real time per call, median of %d "
                "rounds)\n",
                gPhoto.width, gPhoto.height, kRounds);
    bool ok = true;
    for (const Comparison& c : comparisons) ok &= Report(c);
    vips_shutdown();
    return ok ? 0 : 1;
}
