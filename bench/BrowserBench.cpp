// The file browser's speed and memory, measured on the real program: Verbelo runs in this
// process through Application::Execute on Qt's offscreen platform at the desktop's scale 2, and
// the benchmark taps, keys and posts as a person and the forms do.
//
//   - A folder of 50 photos of 2560 x 1600: from the tap on its item until every icon is in
//     the grid and drawn, with the one loader thread. Beside it, in the same round: the sum of
//     libjpeg-turbo's 1/8-scaled decodes of the same files (TurboJPEG, BGRA, this thread, from
//     memory), and vipsthumbnail and GraphicsMagick making 76 x 76 icons of them, each as one
//     whole process over the 50 files at one thread.
//   - The start, from Application::Execute to the first drawn root, and a form switch (the
//     browser to its help page and back), from the switch request to the drawn form.
//   - The resident memory that a listing of 1089 icons adds, beside its 24 MiB icon budget.
//
// "Drawn" is the end of the first repaint pass of the window that began with the state complete
// and painted the form (or the grid) in question, so the time includes what a person waits for.
// The Qt application object is made once, before the first start, so that the starts can be
// repeated in one process (the program itself makes it inside Execute); its cost is printed
// apart.
#include "app/LuFormNames.h"
#include "forms/LuFileForm.h"
#include "forms/LuWebForm.h"
#include "imaging/Files.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controls/Form.h"

#include <QApplication>

#include "BenchReport.h"
#include "FigureReport.h"
#include "InProcessVerbelo.h"
#include "PaintWatch.h"
#include "ProcessMemory.h"
#include "SharedPhotos.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Osp;
using namespace bench;
using Base::String;
namespace fs = std::filesystem;

namespace {

constexpr int kPhotoCount = 50;
constexpr int kSmallCount = 1100; // more than the 1089 a listing may hold
constexpr int kSmallWidth = 120, kSmallHeight = 90;
constexpr double kDecodeFactor = 1.2;
// The listing and its yardsticks swing by a quarter from one run to the next on the shared
// machine, with nothing else of ours running; more rounds than the other goals keep the median
// from following one swing.
constexpr int kListingRounds = 9;
constexpr double kScreenGoalMs = 50;
constexpr double kIconBudgetMiB = 24;
constexpr double kMemoryFactor = 1.5;

const char* const kTurboJpeg = "turbojpeg/scale1-8/50photos";
const char* const kIcons = "loadAndScale/76x76/50photos";
// The folders under /Media/Images, in the order the browser lists them.
const char* const kPhotoFolder = "photos50";
const char* const kSmallFolder = "small1100";
constexpr int kPhotoItem = 0, kSmallItem = 1;

// Milliseconds from the tap on folder item `index` of /Media/Images until all `items` icons of
// `folder` are drawn; 0 when that does not happen.
double TimeListing(int index, const String& folder, int items)
{
    PaintWatch watch([&] { return Listed(folder, items); }, IsGrid);
    const Clock::time_point start = Clock::now();
    TapItem(index);
    if (!WaitFor([&] { return watch.drawnAt.has_value(); })) {
        std::fprintf(stderr, "BrowserBench: %s was not listed in time\n", folder.ToUtf8().c_str());
        return 0;
    }
    return Ms(*watch.drawnAt - start);
}

// Up to /Media/Images (the soft key), its two folder icons in place.
bool BackToPictures()
{
    Host()->GetWindow()->Perform(Desktop::DesktopWindow::Command::Softkey0);
    const bool ok = WaitFor([] { return Listed("/Media/Images", 2); });
    Settle();
    return ok;
}

// Milliseconds from posting the switch request until `target` is current and drawn.
double TimeSwitch(const std::function<void()>& request,
                  const std::function<const Ui::Controls::Form*()>& target)
{
    PaintWatch watch([&] { return target() && CurrentForm() == target(); },
                     [&](QWidget* w) { return Shows(w, target()); });
    const Clock::time_point start = Clock::now();
    request();
    if (!WaitFor([&] { return watch.drawnAt.has_value(); })) return 0;
    const double ms = Ms(*watch.drawnAt - start);
    Settle();
    return ms;
}

const Ui::Controls::Form* WebForm()
{
    return dynamic_cast<LuWebForm*>(CurrentForm());
}

// ---- the pictures ------------------------------------------------------------------------

struct Folders
{
    std::string root, pictures, photos, small, state, out;
} gFolders;

std::vector<std::string> gPhotoFiles;    // the folder's copies, as the program names them
std::vector<std::string> gPhotoContents; // their bytes, for the in-process decodes

bool CopyPhotos(const std::vector<std::string>& sources)
{
    fs::create_directories(gFolders.photos);
    for (int i = 0; i < kPhotoCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo-%02d.jpg", i);
        const std::string to = gFolders.photos + name;
        std::error_code ec;
        if (!fs::copy_file(sources[i % sources.size()], to, ec)) return false;
        gPhotoFiles.push_back(std::string("/Media/Images/") + kPhotoFolder + name);
        gPhotoContents.push_back(ReadAll(to));
    }
    return true;
}

// Small JPEGs with a pattern that differs from picture to picture.
bool MakeSmallPictures()
{
    fs::create_directories(gFolders.small);
    tjhandle tj = tjInitCompress();
    if (!tj) return false;
    std::vector<unsigned char> rgb(kSmallWidth * kSmallHeight * 3);
    bool ok = true;
    for (int n = 0; n < kSmallCount && ok; ++n) {
        for (int y = 0; y < kSmallHeight; ++y)
            for (int x = 0; x < kSmallWidth; ++x) {
                unsigned char* p = &rgb[(y * kSmallWidth + x) * 3];
                const unsigned v = unsigned(x * 7 + y * 13 + n * 29) * 2654435761u;
                p[0] = static_cast<unsigned char>(x * 2 + n);
                p[1] = static_cast<unsigned char>(y * 2 + (v >> 28));
                p[2] = static_cast<unsigned char>((x + y) ^ n);
            }
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        ok = tjCompress2(tj, rgb.data(), kSmallWidth, 0, kSmallHeight, TJPF_RGB, &jpeg, &size,
                         TJSAMP_420, 90, 0) == 0;
        char name[32];
        std::snprintf(name, sizeof name, "/pic-%04d.jpg", n);
        std::ofstream out(gFolders.small + name, std::ios::binary);
        if (ok) out.write(reinterpret_cast<const char*>(jpeg), std::streamsize(size));
        ok = ok && bool(out);
        tjFree(jpeg);
    }
    tjDestroy(tj);
    return ok;
}

bool Prepare(bool withPhotos, const std::vector<std::string>& photos)
{
    char root[] = "/tmp/verbelo-browserbench-XXXXXX";
    if (!mkdtemp(root)) return false;
    gFolders.root = root;
    gFolders.pictures = gFolders.root + "/pictures";
    gFolders.photos = gFolders.pictures + "/" + kPhotoFolder;
    gFolders.small = gFolders.pictures + "/" + kSmallFolder;
    gFolders.state = gFolders.root + "/state";
    gFolders.out = gFolders.root + "/icons";
    fs::create_directories(gFolders.state);
    // Without the photos the folder is there all the same, so the items keep their places.
    fs::create_directories(gFolders.photos);
    if (withPhotos && !CopyPhotos(photos)) return false;
    if (!MakeSmallPictures()) return false;
    MountFolders(gFolders.pictures, gFolders.state);
    return PrepareRegistry(gFolders.state);
}

// ---- the yardsticks ----------------------------------------------------------------------

// libjpeg-turbo's own 1/8-scaled decode of every photo into BGRA, one after the other.
void BenchTurboJpeg(benchmark::State& state)
{
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (const std::string& jpeg : gPhotoContents) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
            int w = 0, h = 0, subsampling = 0, colourspace = 0;
            if (tjDecompressHeader3(tj, bytes, jpeg.size(), &w, &h, &subsampling, &colourspace)) {
                state.SkipWithError("header unreadable");
                break;
            }
            const tjscalingfactor eighth{1, 8};
            const int sw = TJSCALED(w, eighth), sh = TJSCALED(h, eighth);
            pixels.resize(std::size_t(sw) * sh * 4);
            if (tjDecompress2(tj, bytes, jpeg.size(), pixels.data(), sw, sw * 4, sh, TJPF_BGRA,
                              0)) {
                state.SkipWithError("decode failed");
                break;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    tjDestroy(tj);
}

// The loader's own work alone: the icon of every photo, on a thread of its own as the loader
// makes them, without the browser around it.
void BenchIcons(benchmark::State& state)
{
    for (auto _ : state) {
        bool ok = true;
        std::thread loader([&] {
            for (const std::string& path : gPhotoFiles) {
                std::unique_ptr<Graphics::Bitmap> icon(LuFunctions::loadAndScale(
                    String(path.c_str()), LuFileForm::mIconDim, true, false));
                ok = ok && icon;
            }
        });
        loader.join();
        if (!ok) state.SkipWithError("an icon failed");
    }
}

// Each yardstick runs once per round, as the listing does: a warm-up would double the round
// and the photos are in memory (or the page cache) already.
void RegisterOnce(const char* name, void (*fn)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
}

bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Milliseconds of one shell command over the photos, into an empty icon folder; 0 when it
// fails or does not leave one icon per photo.
double TimeCommand(const std::string& command)
{
    std::error_code ec;
    fs::remove_all(gFolders.out, ec);
    fs::create_directories(gFolders.out);
    const std::string line = "cd '" + gFolders.photos + "' && " + command + " >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    const int rc = std::system(line.c_str());
    const double ms = Ms(Clock::now() - start);
    const auto icons = std::distance(fs::directory_iterator(gFolders.out), {});
    return rc == 0 && icons == kPhotoCount ? ms : 0;
}

// One process over all photos, one thread, icons written as PPM (raw pixels: the cheapest
// output, as ours stay in memory).
double Vipsthumbnail()
{
    return TimeCommand("VIPS_CONCURRENCY=1 vipsthumbnail -s 76x76 -o '" + gFolders.out +
                       "/%s.ppm' *.jpg");
}

// One process over all photos (mogrify), one thread; -size lets the JPEG decoder scale.
double GmMogrify()
{
    return TimeCommand("MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 gm mogrify -output-directory '" +
                       gFolders.out + "' -format ppm -size 152x152 -thumbnail 76x76 *.jpg");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const Clock::time_point qtStart = Clock::now();
    int qtArgc = 1;
    char qtName[] = "verbelo";
    char* qtArgv[] = {qtName, nullptr};
    QApplication qt(qtArgc, qtArgv);
    const double qtMs = Ms(Clock::now() - qtStart);

    const std::vector<std::string> photos = SharedPhotos();
    const bool withPhotos = !photos.empty();
    if (!withPhotos)
        std::printf("BrowserBench: no *-2560x1600.jpg in %s; the photo listing is skipped\n",
                    VERBELO_TESTDATA "/photos");
    if (!Prepare(withPhotos, photos)) {
        std::fprintf(stderr, "BrowserBench: cannot prepare the folders under /tmp\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RegisterOnce(kTurboJpeg, BenchTurboJpeg);
    RegisterOnce(kIcons, BenchIcons);

    // The starts: each a whole run of the program, from Execute to the root drawn.
    const String root("/");
    std::vector<double> starts;
    for (int round = 0; round < kRounds; ++round) {
        PaintWatch watch([&] { return Listed(root, 2); }, IsGrid);
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> drawn;
        RunVerbelo([&] {
            if (WaitFor([&] { return watch.drawnAt.has_value(); })) drawn = watch.drawnAt;
        });
        if (drawn) starts.push_back(Ms(*drawn - start));
    }

    std::vector<Comparison> listing = {
        {"list 50 photos", "turbojpeg 1/8 decodes", kDecodeFactor, true, nullptr},
        {"list 50 photos", "vipsthumbnail", 1.0, false, nullptr},
        {"list 50 photos", "gm mogrify", 1.0, false, nullptr},
    };
    const bool haveVips = HaveTool("vipsthumbnail"), haveGm = HaveTool("gm");
    std::vector<double> toHelp, toBrowser, growth, peak, icons, decodes;
    double firstListing = 0;
    const String pictures("/Media/Images");
    const String photoFolder = pictures + "/" + kPhotoFolder;
    const String smallFolder = pictures + "/" + kSmallFolder;
    const int smallItems = std::min(kSmallCount, LuFileForm::mIconCountLimit);

    const Base::result run = RunVerbelo([&] {
        if (!WaitFor([&] { return Listed(root, 2); })) return;
        Settle();
        TapItem(0); // the device's pictures
        if (!WaitFor([&] { return Listed(pictures, 2); })) return;
        Settle();

        if (withPhotos) {
            firstListing = TimeListing(kPhotoItem, photoFolder, kPhotoCount);
            BackToPictures();
            for (int round = 1; round <= kListingRounds; ++round) {
                std::printf("photo listing, round %d of %d\n", round, kListingRounds);
                std::fflush(stdout);
                // The order turns from round to round, so that a load that grows or fades on
                // the shared machine does not always fall on the same side.
                double ours = 0, turbo = 0, vips = 0, gm = 0;
                const auto yardsticks = [&] {
                    turbo = RunOnce(kTurboJpeg);
                    icons.push_back(RunOnce(kIcons));
                    if (haveVips) vips = Vipsthumbnail();
                    if (haveGm) gm = GmMogrify();
                };
                if (round % 2 == 0) yardsticks();
                ours = TimeListing(kPhotoItem, photoFolder, kPhotoCount);
                if (!BackToPictures()) break;
                if (round % 2 == 1) yardsticks();
                std::printf("  listing %.0f ms, turbojpeg %.0f, icons alone %.0f, vipsthumbnail "
                            "%.0f, gm %.0f\n",
                            ours, turbo, icons.back(), vips, gm);
                Keep(listing[0], ours, turbo);
                Keep(listing[1], ours, vips);
                Keep(listing[2], ours, gm);
                decodes.push_back(turbo);
            }
        }

        const String help = LuFunctions::getResStr("IDS_FILE_LINKHELP");
        for (int round = 0; round < kRounds; ++round) {
            const double in = TimeSwitch(
                [&] {
                    FileForm()->postFormSwitch(LuFormNames::FILE_FORM, LuFormNames::WEB_FORM,
                                               &help);
                },
                WebForm);
            if (in <= 0) break;
            const double out = TimeSwitch(
                [] {
                    dynamic_cast<LuFormSwitcher*>(CurrentForm())
                        ->postFormSwitch(LuFormNames::WEB_FORM, String());
                },
                [] { return static_cast<const Ui::Controls::Form*>(FileForm()); });
            if (out <= 0) break;
            toHelp.push_back(in);
            toBrowser.push_back(out);
            if (!WaitFor([&] { return Listed(pictures, 2); })) return;
        }

        for (int round = 1; round <= kRounds; ++round) {
            std::printf("listing of %d icons, round %d of %d\n", smallItems, round, kRounds);
            std::fflush(stdout);
            malloc_trim(0);
            const double before = ResidentMiB();
            const bool peakKnown = ResetPeak();
            if (TimeListing(kSmallItem, smallFolder, smallItems) <= 0) break;
            malloc_trim(0);
            growth.push_back(ResidentMiB() - before);
            if (peakKnown && PeakMiB() > 0) peak.push_back(PeakMiB() - before);
            if (!BackToPictures()) break;
        }
    });
    benchmark::Shutdown();

    std::printf("\nBrowserBench, offscreen at scale %d (median of the rounds)\n", kDesktopScale);
    bool ok = run == Base::E_SUCCESS;
    if (withPhotos) {
        std::printf("%d copies of %zu photos of 2560 x 1600, tap to every icon drawn, one loader "
                    "thread (first listing of the process: %.1f ms)\n",
                    kPhotoCount, photos.size(), firstListing);
        ok &= Report(listing[0]);
        for (int i = 1; i < 3; ++i)
            if ((i == 1 && haveVips) || (i == 2 && haveGm))
                ok &= Report(listing[i]);
            else
                std::printf("%-26s %s is not installed; not compared\n", listing[i].name.c_str(),
                            listing[i].yardstickName.c_str());
        char text[200];
        std::snprintf(text, sizeof text,
                      "%5.2f x turbojpeg: the same icons, one thread, no browser",
                      Median(decodes) > 0 ? Median(icons) / Median(decodes) : 0.0);
        PrintFigure("icons alone", Median(icons), text, "no goal");
    }
    std::printf("screens (the Qt application object, made once before: %.1f ms)\n", qtMs);
    ok &= ReportBelow("start to root drawn", starts, kScreenGoalMs, "ms");
    ok &= ReportBelow("browser -> help drawn", toHelp, kScreenGoalMs, "ms");
    ok &= ReportBelow("help -> browser drawn", toBrowser, kScreenGoalMs, "ms");
    std::printf("resident memory added by a listing of %d icons (/proc/self/statm, after "
                "malloc_trim, before the tap and with every icon drawn)\n",
                smallItems);
    ok &= ReportBelow("listing of 1089 icons", growth, kMemoryFactor * kIconBudgetMiB, "MiB");
    if (!peak.empty()) {
        const auto [low, high] = std::minmax_element(peak.begin(), peak.end());
        std::printf("%-26s %.2f MiB, rounds %.2f..%.2f (VmHWM over the resident size before); "
                    "no goal\n",
                    "  its peak while loading", Median(peak), *low, *high);
    }

    std::error_code ec;
    fs::remove_all(gFolders.root, ec);
    return ok ? 0 : 1;
}
