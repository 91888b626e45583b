// The editor's speed and memory, measured on the real program: Verbelo runs in this process
// (InProcessVerbelo.h) on Qt's offscreen platform at the desktop's scale 2 with one shared photo
// of 2560 x 1600 in the phone's pictures, and the benchmark taps and drags as a person does.
// Every figure is taken in ARGB8888 (the high-colour flag on) and in RGB565 (off):
//
//   - An adjustment: from the release of the slider's knob, dragged to a new brightness with
//     mouse events, until the end of the repaint pass that shows the worker's new picture. Its
//     parts: the hand-over (the slider's value event, the request posted and taken by the
//     worker; the answer taken on the main thread), the worker (from taking the request to its
//     answer arriving on the main thread) and the drawing (the form's own draw of the new
//     picture, then the window's pass).
//   - An opening: from the tap on the photo's grid item until the end of the first repaint pass
//     of the editor showing it, beside the platform's decode of the same file into a box of the
//     same size (Image::DecodeN on this thread, as the worker decodes it) in the same round.
//     Printed beside it: the same decode as the first on a new thread (its memory as fresh as
//     the worker's), and libjpeg-turbo's own full-size decode of the file's bytes.
//   - A pan step and a pinch step (Ctrl + drag, the desktop's two fingers): from the mouse move
//     to the end of the repaint pass.
//   - The peak memory with the picture open and adjusted once, in a process of its own started
//     for the measurement (this program again, with --memory-probe): VmHWM over that process's
//     whole life, beside the goal for the working picture's size.
//
// Between openings the editor drops its picture (unload, as its discard command does) and the
// Load soft key goes back to the browser, so that every opening is a plain pick with no question
// about the earlier edit. The first opening in each format is left out of the rounds (in the
// first format it also makes the editor form and its worker) and printed apart.
//
// Which event is which is told by the editor's busy state around each user event delivered on
// the main thread (a request posted: not busy before, busy after; an answer: busy before), and
// the editor's draws by the queued draw on its widget. The moment the worker takes a request is
// seen through Qt's event-notify callback, which runs on the worker's own thread.
#include "app/Verbelo.h"
#include "forms/LuFileForm.h"
#include "forms/LuStdForm.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Image.h"
#include "widgets/LuSlider.h"

#include <QApplication>

#include "BenchReport.h"
#include "EditorProbe.h"
#include "FigureReport.h"
#include "InProcessVerbelo.h"
#include "PaintWatch.h"
#include "ProcessMemory.h"
#include "SharedPhotos.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Osp;
using namespace bench;
using Base::String;
using Graphics::Point;
namespace fs = std::filesystem;

namespace {

constexpr double kAdjustGoalMs = 16;
constexpr double kOpenFactor = 1.3;
constexpr double kStepGoalMs = 8;
constexpr double kMemoryPictureFactor = 3;
constexpr double kMemoryAllowanceMiB = 60;
// An adjustment is short and the machine is shared: more rounds than the other goals keep the
// median from following one disturbed round.
constexpr int kAdjustRounds = 15;
constexpr int kOpenRounds = 11;
constexpr int kGestureRounds = kRounds;
constexpr int kMemoryRounds = 3;
// Two brightness values, neither neutral, so that every request builds and applies its tables.
constexpr int kBrightness[2] = {120, 140};
// A pinch opens from two fingers close to the screen's centre outwards, 6 pixels a step along
// the diagonal: from the whole picture to about 100 %.
constexpr int kPinchSteps = 12;
constexpr int kPinchStep = 6;
const Point kPinchStart(110, 190);
// A pan drags a finger right and back over the bare picture, 4 pixels a step.
constexpr int kPanSteps = 12;
constexpr int kPanStep = 4;
const Point kPanStart(100, 150);

const char* const kMemoryProbe = "--memory-probe";

struct Format
{
    const char* name;
    const char* option; // of --memory-probe
    bool highColour;
    Graphics::BitmapPixelFormat pixelFormat;
    int bytesPerPixel;
};

const Format kFormats[] = {
    {"ARGB8888", "argb8888", true, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 4},
    {"RGB565", "rgb565", false, Graphics::BITMAP_PIXEL_FORMAT_RGB565, 2},
};

bool EditorShown()
{
    const LuStdForm* e = Editor();
    return e && CurrentForm() == e;
}

// ---- the folders ----------------------------------------------------------------------------

Folders gFolders;

bool Prepare(const std::string& photo)
{
    return PrepareFolders(photo, "editorbench", gFolders);
}

String PhotoPath()
{
    return String((std::string(kPicturesPath) + "/" + kPhotoName).c_str());
}

// ---- a person's steps ---------------------------------------------------------------------

// Drops the editor's picture and goes back to the browser with the Load soft key.
bool BackToBrowser()
{
    LuStdForm* editor = Editor();
    if (!editor || !WaitFor(EditorAtRest)) return false;
    editor->unload(true);
    Settle();
    Host()->GetWindow()->Perform(Desktop::DesktopWindow::Command::Softkey0);
    const bool ok = WaitFor([] { return Listed(kPicturesPath, 1); });
    Settle();
    return ok;
}

struct Opening
{
    double total = 0;
    // Tap to the load posted (the browser, the form switch), the decode on the worker, the
    // answers taken on the main thread (the display copy among them), the immediate adjustments
    // on the worker, and the draw after the last answer. All 0 when the events were not told
    // apart.
    double browser = 0, decode = 0, handOver = 0, adjust = 0, draw = 0;
};

// One pick of the photo in the browser until the editor has drawn it.
Opening TimeOpening(EditorProbe& probe)
{
    Opening o;
    probe.Clear();
    Clock::time_point start;
    PaintWatch watch(
        [&] { return EditorShown() && EditorAtRest() && probe.CompleteDrawAfter(start); },
        IsEditor);
    start = Clock::now();
    TapItem(0);
    if (!WaitFor([&] { return watch.drawnAt.has_value(); })) {
        std::fprintf(stderr, "EditorBench: the photo was not shown in time\n");
        return o;
    }
    o.total = Ms(*watch.drawnAt - start);
    const EditorProbe::Delivery* load = probe.FirstRequest();
    const EditorProbe::Delivery* done = probe.FirstAnswer();
    const EditorProbe::Delivery* loaded = nullptr;
    for (const EditorProbe::Delivery& d : probe.deliveries)
        if (load && done && d.start > load->end && d.end < done->start && d.busyBefore) loaded = &d;
    if (!load || !done || !loaded) return o;
    o.browser = Ms(load->end - start);
    o.decode = Ms(loaded->start - load->end);
    o.handOver = Ms(loaded->end - loaded->start) + Ms(done->end - done->start);
    o.adjust = Ms(done->start - loaded->end);
    o.draw = Ms(*watch.drawnAt - done->end);
    return o;
}

// The platform's decode of the photo as the worker asks for it: RGB565 at full size, ARGB8888
// into the box of the working picture's size.
double TimeDecode(const Format& f, const Graphics::Dimension& working)
{
    Media::Image image;
    if (Base::IsFailed(image.Construct())) return 0;
    const Clock::time_point start = Clock::now();
    std::unique_ptr<Graphics::Bitmap> bmp(
        f.highColour ? image.DecodeN(PhotoPath(), f.pixelFormat, working.width, working.height)
                     : image.DecodeN(PhotoPath(), f.pixelFormat));
    const double ms = Ms(Clock::now() - start);
    return bmp && bmp->GetWidth() == working.width && bmp->GetHeight() == working.height ? ms : 0;
}

// The same decode on a thread of its own, the first there: its memory is as fresh as the
// worker's usually is, where the decodes on this thread reuse what the last one freed.
double TimeDecodeOnNewThread(const Format& f, const Graphics::Dimension& working)
{
    double ms = 0;
    std::thread decoder([&] { ms = TimeDecode(f, working); });
    decoder.join();
    return ms;
}

// libjpeg-turbo's own decode of the file's bytes at full size (the scale the loading uses for
// this photo in both formats) into BGRA.
double TimeTurboJpeg(const std::string& jpeg)
{
    tjhandle tj = tjInitDecompress();
    if (!tj) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    double ms = 0;
    if (tjDecompressHeader3(tj, bytes, jpeg.size(), &w, &h, &subsampling, &colourspace) == 0) {
        std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
        const Clock::time_point start = Clock::now();
        if (tjDecompress2(tj, bytes, jpeg.size(), pixels.data(), w, w * 4, h, TJPF_BGRA, 0) == 0)
            ms = Ms(Clock::now() - start);
    }
    tjDestroy(tj);
    return ms;
}

// Where the slider's knob shows `value`, and the point of its track that sets `value`.
Point KnobAt(const LuSlider& slider, int value)
{
    const Graphics::Rectangle b = slider.GetBounds();
    const int range = slider.getMax() - slider.getMin();
    return Point(b.x + int(std::int64_t(b.width) * (value - slider.getMin()) / range),
                 b.y + b.height / 2);
}

Point TrackAt(const LuSlider& slider, int value)
{
    const Graphics::Rectangle b = slider.GetBounds();
    const int range = slider.getMax() - slider.getMin();
    int x = 0;
    while (x < b.width && slider.getMin() + std::int64_t(x) * range / b.width < value) ++x;
    return Point(b.x + x, b.y + b.height / 2);
}

struct Adjustment
{
    double total = 0;
    double handOver = 0, worker = 0, draw = 0, ownDraw = 0;
};

// Drags the knob from the brightness it shows to `value` and times the release until the
// new picture is on the screen.
Adjustment TimeAdjustment(EditorProbe& probe, int value)
{
    Adjustment a;
    LuStdForm* editor = Editor();
    if (!WaitFor(EditorAtRest)) return a;
    Settle();
    const LuSlider& slider = *editor->getSlider();
    const Point from = KnobAt(slider, slider.getVal()), to = TrackAt(slider, value);
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, Point((from.x + to.x) / 2, from.y), Qt::LeftButton);
    SendMouse(QEvent::MouseMove, to, Qt::LeftButton);
    Settle();
    probe.Clear();
    PaintWatch watch(
        [&] {
            const EditorProbe::Delivery* answer = probe.FirstAnswer();
            return answer && EditorAtRest() && probe.CompleteDrawAfter(answer->end);
        },
        IsEditor);
    const Clock::time_point release = Clock::now();
    SendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    if (!WaitFor([&] { return watch.drawnAt.has_value(); }) ||
        editor->getFilterSettings().mBrightness != value) {
        std::fprintf(stderr, "EditorBench: brightness %d was not shown\n", value);
        return a;
    }
    a.total = Ms(*watch.drawnAt - release);
    const EditorProbe::Delivery* request = probe.FirstRequest();
    const EditorProbe::Delivery* answer = probe.FirstAnswer();
    const EditorProbe::Draw* draw = answer ? probe.CompleteDrawAfter(answer->end) : nullptr;
    if (!request || !answer || !draw) return a;
    // Without the callback the worker's part starts when the request is posted.
    const Clock::time_point taken = TakenAfter(request->start).value_or(request->end);
    a.handOver = Ms(taken - release) + Ms(answer->end - answer->start);
    a.worker = Ms(answer->start - taken);
    a.draw = Ms(*watch.drawnAt - answer->end);
    a.ownDraw = Ms(draw->end - draw->start);
    return a;
}

// One mouse event of a gesture and the repaint that shows it.
double TimeStep(EditorProbe& probe, QEvent::Type type, const Point& at, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers)
{
    probe.Clear();
    Clock::time_point start;
    PaintWatch watch([&] { return probe.CompleteDrawAfter(start) != nullptr; }, IsEditor);
    start = Clock::now();
    SendMouse(type, at, buttons, modifiers);
    if (!WaitFor([&] { return watch.drawnAt.has_value(); }, 10000)) return 0;
    return Ms(*watch.drawnAt - start);
}

// From the whole picture, a pinch out to about 100 %, a pan right and back there, and a double
// press back to the whole picture. Each step's time goes to its list; false when the view did
// not follow.
bool TimeGestures(EditorProbe& probe, std::vector<double>& pinch, std::vector<double>& pan,
                  Graphics::Rectangle& pinched)
{
    if (!WaitFor(EditorAtRest)) return false;
    Settle();
    const Graphics::Rectangle home = Editor()->getViewRectDrawn();
    SendMouse(QEvent::MouseButtonPress, kPinchStart, Qt::LeftButton, Qt::ControlModifier);
    Settle();
    for (int i = 1; i <= kPinchSteps; ++i) {
        const Point at(kPinchStart.x - i * kPinchStep, kPinchStart.y - i * kPinchStep);
        const double ms =
            TimeStep(probe, QEvent::MouseMove, at, Qt::LeftButton, Qt::ControlModifier);
        if (ms <= 0) return false;
        pinch.push_back(ms);
    }
    const Point pinchEnd(kPinchStart.x - kPinchSteps * kPinchStep,
                         kPinchStart.y - kPinchSteps * kPinchStep);
    SendMouse(QEvent::MouseButtonRelease, pinchEnd, Qt::NoButton, Qt::ControlModifier);
    Settle();
    pinched = Editor()->getViewRectDrawn();
    if (pinched.width >= home.width) return false;

    SendMouse(QEvent::MouseButtonPress, kPanStart, Qt::LeftButton);
    Settle();
    for (int i = 1; i <= kPanSteps; ++i) {
        const int dx = i <= kPanSteps / 2 ? i : kPanSteps - i;
        const double ms =
            TimeStep(probe, QEvent::MouseMove, Point(kPanStart.x + dx * kPanStep, kPanStart.y),
                     Qt::LeftButton, Qt::NoModifier);
        if (ms <= 0) return false;
        pan.push_back(ms);
    }
    SendMouse(QEvent::MouseButtonRelease, kPanStart, Qt::NoButton);
    Settle();

    SendMouse(QEvent::MouseButtonPress, kPanStart, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, kPanStart, Qt::NoButton);
    SendMouse(QEvent::MouseButtonDblClick, kPanStart, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, kPanStart, Qt::NoButton);
    return WaitFor([&] { return Editor()->getViewRectDrawn() == home; }, 10000);
}

// ---- the peak memory, in a process of its own ------------------------------------------------

// The probe's side: the program started, the photo opened from the browser and adjusted once.
// Prints the working picture's size and bytes per pixel, the peak before the pick, the resident
// size at the pick and the peak at the end (MiB); the peak is set back at the pick when the
// kernel allows it.
int MemoryProbe(const Format& f, const std::string& photo)
{
    if (!Prepare(photo)) return 1;
    bool ok = false;
    Graphics::Dimension working;
    double startPeak = 0, atPick = 0, endPeak = 0;
    bool reset = false;
    RunVerbelo([&] {
        Program()->setUseHiCol(f.highColour);
        if (!OpenPictures()) return;
        startPeak = PeakMiB();
        atPick = ResidentMiB();
        reset = ResetPeak();
        TapItem(0);
        if (!WaitFor(EditorAtRest)) return;
        Settle();
        EditorProbe probe;
        if (TimeAdjustment(probe, kBrightness[0]).total <= 0) return;
        Settle();
        endPeak = PeakMiB();
        const Graphics::Bitmap& shown = *Editor()->getDisplayBmp();
        working = Graphics::Dimension(shown.GetWidth(), shown.GetHeight());
        ok = true;
    });
    std::error_code ec;
    fs::remove_all(gFolders.root, ec);
    if (!ok) return 1;
    std::printf("%s %d %d %d %.3f %.3f %.3f %d\n", kMemoryProbe, working.width, working.height,
                f.bytesPerPixel, startPeak, atPick, endPeak, reset ? 1 : 0);
    return 0;
}

struct MemoryFigure
{
    double peak = 0;       // the process's VmHWM over its life
    double opening = 0;    // its peak from the pick on, over the resident size at the pick
    double pictureMiB = 0; // the working picture's bytes
    bool resetKnown = false;
};

MemoryFigure MeasureMemory(const Format& f)
{
    MemoryFigure m;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return m;
    self[n] = '\0';
    const std::string command = std::string("'") + self + "' " + kMemoryProbe + " " + f.option;
    FILE* probe = popen(command.c_str(), "r");
    if (!probe) return m;
    // The figures are on the line that starts with the option; the program may print others.
    int w = 0, h = 0, bpp = 0, reset = 0, got = 0;
    double startPeak = 0, atPick = 0, endPeak = 0;
    const std::string format = std::string(kMemoryProbe) + " %d %d %d %lf %lf %lf %d";
    for (char line[512]; got != 7 && std::fgets(line, sizeof line, probe);)
        got =
            std::sscanf(line, format.c_str(), &w, &h, &bpp, &startPeak, &atPick, &endPeak, &reset);
    if (pclose(probe) != 0 || got != 7) return m;
    m.pictureMiB = double(w) * h * bpp / 1048576.0;
    m.resetKnown = reset != 0;
    m.peak = m.resetKnown ? std::max(startPeak, endPeak) : endPeak;
    m.opening = m.resetKnown ? endPeak - atPick : 0;
    return m;
}

// ---- the report --------------------------------------------------------------------------

struct FormatFigures
{
    const Format* format = nullptr;
    Graphics::Dimension working;
    double firstOpening = 0;
    Comparison opening{"", "Image::DecodeN", kOpenFactor, true, nullptr};
    std::vector<double> turbo, decodeOnNewThread;
    std::vector<Opening> openings;
    std::vector<Adjustment> adjustments;
    std::vector<double> pinch, pan;       // every step
    std::vector<double> pinchMed, panMed; // each round's median step
    Graphics::Rectangle pinched{-1, -1, -1, -1};
    std::vector<MemoryFigure> memory;
};

void PrintPart(const char* name, double ms, double total)
{
    std::printf("    %-34s %8.3f ms  %5.1f %%\n", name, ms, total > 0 ? 100 * ms / total : 0);
}

bool ReportFormat(FormatFigures& f)
{
    const std::string name = f.format->name;
    bool ok = true;
    std::printf("\n%s, working picture %d x %d (%.2f MiB)\n", f.format->name, f.working.width,
                f.working.height,
                double(f.working.width) * f.working.height * f.format->bytesPerPixel / 1048576.0);

    std::vector<double> totals;
    for (const Adjustment& a : f.adjustments) totals.push_back(a.total);
    ok &= ReportBelow("release -> adjusted " + name, totals, kAdjustGoalMs, "ms");
    const double adjust = Median(totals);
    std::printf("  its parts, median of the rounds:\n");
    PrintPart("hand-over (events, request, answer)", MedianOf(f.adjustments, &Adjustment::handOver),
              adjust);
    PrintPart("worker (request taken to answer)", MedianOf(f.adjustments, &Adjustment::worker),
              adjust);
    PrintPart("drawing (answer to window drawn)", MedianOf(f.adjustments, &Adjustment::draw),
              adjust);
    PrintPart("  of it the form's own draw", MedianOf(f.adjustments, &Adjustment::ownDraw), adjust);

    f.opening.name = "pick -> shown " + name;
    ok &= Report(f.opening);
    const double open = Median(f.opening.ours);
    std::printf("  beside it, median of the rounds: the same decode on a new thread (fresh memory, "
                "as the worker's) %.2f ms; libjpeg-turbo's full-size decode of the bytes %.2f ms "
                "(%.2f x of it)\n",
                Median(f.decodeOnNewThread), Median(f.turbo),
                Median(f.turbo) > 0 ? open / Median(f.turbo) : 0.0);
    std::printf("  the format's first opening, left out of the rounds: %.2f ms (in the first "
                "format it also makes the editor and its worker)\n",
                f.firstOpening);
    std::printf("  its parts, median of the rounds:\n");
    PrintPart("browser, form switch, load posted", MedianOf(f.openings, &Opening::browser), open);
    PrintPart("decode (worker)", MedianOf(f.openings, &Opening::decode), open);
    PrintPart("answers taken (the display copy)", MedianOf(f.openings, &Opening::handOver), open);
    PrintPart("immediate adjustments (worker)", MedianOf(f.openings, &Opening::adjust), open);
    PrintPart("drawing", MedianOf(f.openings, &Opening::draw), open);

    std::printf("  gestures at window scale %d (median step of each round; all steps: pinch "
                "%.2f ms, max %.2f; pan %.2f ms, max %.2f); the pinch ends at a view %d wide\n",
                kDesktopScale, Median(f.pinch),
                f.pinch.empty() ? 0.0 : *std::max_element(f.pinch.begin(), f.pinch.end()),
                Median(f.pan), f.pan.empty() ? 0.0 : *std::max_element(f.pan.begin(), f.pan.end()),
                f.pinched.width);
    ok &= ReportBelow("pinch step " + name, f.pinchMed, kStepGoalMs, "ms");
    ok &= ReportBelow("pan step " + name, f.panMed, kStepGoalMs, "ms");

    std::vector<double> peaks, openings;
    double picture = 0;
    bool resetKnown = true;
    for (const MemoryFigure& m : f.memory) {
        if (m.peak <= 0) continue;
        peaks.push_back(m.peak);
        openings.push_back(m.opening);
        picture = m.pictureMiB;
        resetKnown &= m.resetKnown;
    }
    const double goal = kMemoryPictureFactor * picture + kMemoryAllowanceMiB;
    std::printf("  peak memory: VmHWM of a process of its own over its whole life, the photo "
                "opened and adjusted once; goal %.0f x %.2f MiB + %.0f MiB = %.2f MiB\n",
                kMemoryPictureFactor, picture, kMemoryAllowanceMiB, goal);
    ok &= ReportBelow("peak memory " + name, peaks, goal, "MiB");
    if (resetKnown && !openings.empty())
        std::printf("    of it from the pick on, over the resident size at the pick: %.2f MiB "
                    "(%.2f x the picture)\n",
                    Median(openings), picture > 0 ? Median(openings) / picture : 0.0);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int qtArgc = 1;
    char qtName[] = "verbelo";
    char* qtArgv[] = {qtName, nullptr};
    QApplication qt(qtArgc, qtArgv);

    const std::vector<std::string> photos = SharedPhotos();
    if (photos.empty()) {
        std::printf("EditorBench: no *-2560x1600.jpg in %s; nothing measured\n",
                    VERBELO_TESTDATA "/photos");
        return 0;
    }
    const std::string& photo = photos.front();
    if (argc == 3 && std::strcmp(argv[1], kMemoryProbe) == 0) {
        for (const Format& f : kFormats)
            if (std::strcmp(argv[2], f.option) == 0) return MemoryProbe(f, photo);
        return 2;
    }

    if (!Prepare(photo)) {
        std::fprintf(stderr, "EditorBench: cannot prepare the folders under /tmp\n");
        return 1;
    }
    const std::string jpeg = ReadAll(photo);
    StartNotingTaken();

    std::vector<FormatFigures> figures;
    for (const Format& f : kFormats) {
        figures.emplace_back();
        figures.back().format = &f;
    }
    bool sawTaken = false;

    const Base::result run = RunVerbelo([&] {
        if (!OpenPictures()) return;
        EditorProbe probe;
        for (FormatFigures& ff : figures) {
            const Format& f = *ff.format;
            std::printf("%s\n", f.name);
            std::fflush(stdout);
            Program()->setUseHiCol(f.highColour);
            if (Editor() && !BackToBrowser()) return;
            // The first opening of each format: the size of the working picture, and in the
            // first format the editor's making.
            ff.firstOpening = TimeOpening(probe).total;
            if (ff.firstOpening <= 0 || !WaitFor(EditorAtRest)) return;
            const Graphics::Bitmap& shown = *Editor()->getDisplayBmp();
            ff.working = Graphics::Dimension(shown.GetWidth(), shown.GetHeight());

            for (int round = 1; round <= kOpenRounds; ++round) {
                if (!BackToBrowser()) return;
                // The order turns from round to round, so that a load that grows or fades on
                // the shared machine does not always fall on the same side.
                double decode = 0;
                if (round % 2 == 0) decode = TimeDecode(f, ff.working);
                const Opening o = TimeOpening(probe);
                if (round % 2 == 1) {
                    WaitFor(EditorAtRest);
                    decode = TimeDecode(f, ff.working);
                }
                ff.turbo.push_back(TimeTurboJpeg(jpeg));
                ff.decodeOnNewThread.push_back(TimeDecodeOnNewThread(f, ff.working));
                if (o.total <= 0) return;
                Keep(ff.opening, o.total, decode);
                ff.openings.push_back(o);
                std::printf("  opening %d: %.1f ms, decode %.1f ms\n", round, o.total, decode);
                std::fflush(stdout);
            }

            // A first drag that is not counted: the slider and its value settle.
            if (TimeAdjustment(probe, kBrightness[0]).total <= 0) return;
            for (int round = 1; round <= kAdjustRounds; ++round) {
                const Adjustment a = TimeAdjustment(probe, kBrightness[round % 2]);
                if (a.total <= 0) return;
                ff.adjustments.push_back(a);
            }
            sawTaken = sawTaken || AnyTaken();

            for (int round = 1; round <= kGestureRounds; ++round) {
                std::vector<double> pinch, pan;
                if (!TimeGestures(probe, pinch, pan, ff.pinched)) {
                    std::fprintf(stderr, "EditorBench: the view did not follow the gestures\n");
                    return;
                }
                ff.pinch.insert(ff.pinch.end(), pinch.begin(), pinch.end());
                ff.pan.insert(ff.pan.end(), pan.begin(), pan.end());
                ff.pinchMed.push_back(Median(pinch));
                ff.panMed.push_back(Median(pan));
            }
        }
    });
    StopNotingTaken();
    std::error_code ec;
    fs::remove_all(gFolders.root, ec);

    for (FormatFigures& ff : figures) {
        std::printf("peak memory %s, %d processes\n", ff.format->name, kMemoryRounds);
        std::fflush(stdout);
        for (int round = 0; round < kMemoryRounds; ++round)
            ff.memory.push_back(MeasureMemory(*ff.format));
    }

    std::printf("\nEditorBench, offscreen at scale %d, %s (median of the rounds)\n", kDesktopScale,
                fs::path(photo).filename().c_str());
    if (!sawTaken)
        std::printf("(the worker's taking of a request was not seen: its part starts when the "
                    "request is posted)\n");
    bool ok = run == Base::E_SUCCESS;
    for (FormatFigures& ff : figures) ok &= ReportFormat(ff);
    return ok ? 0 : 1;
}
