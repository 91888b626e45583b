// The screen's speed: how soon a posted user event reaches its handler on the main thread, one
// full redraw of a 240 × 400 form that shows a 2560 × 1600 picture fitted into it at the
// desktop's default scale 2 (the program's drawing and the window's painting), and the
// resampler's other big job, Bitmap::Scale of such a picture to half its size.
#include "platform/base/ArrayList.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"

#include <QCoreApplication>
#include <QWidget>

#include "BenchReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Osp;
using Clock = std::chrono::steady_clock;

namespace {

// With the worker's pause of 200 µs after each post, one run spends at least 5000 × 0.2 ms = 1 s
// on pauses.
constexpr int EVENTS = 5000;
constexpr double LATENCY_GOAL_MS = 1.0;
constexpr double REDRAW_GOAL_MS = 8.0;
constexpr double SCALE_GOAL_MS = 10.0;
const Graphics::Dimension PICTURE(2560, 1600);

// The moment an event was posted, carried in its list.
class Stamp : public Base::Object
{
public:
    // Set when the object is constructed, on the posting thread, so the latency also includes
    // adding the stamp to its list and sending the event.
    Clock::time_point at = Clock::now();
};

class Receiver : public Ui::Controls::Form
{
public:
    void OnUserEventReceivedN(Base::Runtime::RequestId, Base::Collection::IList* args) override
    {
        // The list must hold a Stamp at index 0: the cast is unchecked, and benchLatency posts
        // nothing else.
        const auto* stamp = static_cast<Stamp*>(args->GetAt(0));
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - stamp->at).count());
        // The handler frees the list together with its stamp, so this comes after the last use of
        // `stamp`. The clock was read earlier, so the freeing is not part of this event's latency.
        Base::Runtime::DeleteListAndElements(args);
    }
    std::vector<double> latencies;
};

class PictureForm : public Ui::Controls::Form
{
public:
    Base::result OnDraw() override
    {
        std::unique_ptr<Graphics::Canvas> canvas(GetCanvasN());
        if (!canvas) return Base::GetLastResult();
        // Fitted: the whole picture, as wide as the form, centred.
        const int h = GetWidth() * PICTURE.height / PICTURE.width;
        // On a form of 240 × 400 the height is 240 * 1600 / 2560 = 150 and the top is (400 - 150)
        // / 2 = 125. Multiplying before dividing matters in integers: 1600 / 2560 alone would be
        // 0.
        return canvas->DrawBitmap(Graphics::Rectangle(0, (GetHeight() - h) / 2, GetWidth(), h),
                                  *picture,
                                  Graphics::Rectangle(0, 0, PICTURE.width, PICTURE.height));
    }
    // OnDraw dereferences this without a test, so it must be set before the form is first drawn;
    // main fills it before adding the form to the frame.
    std::unique_ptr<Graphics::Bitmap> picture;
};

Desktop::DesktopHost* host = nullptr;
Receiver* receiver = nullptr;
PictureForm* pictureForm = nullptr;
// Carried from benchLatency to the report in main, because the benchmark's own time covers the
// whole batch of events and not a single latency.
double medianMs = 0, p99Ms = 0;

// Posts the events from a second thread while this one runs the event loop, then takes the median
// and the 99th percentile of what the handler recorded.
void benchLatency(benchmark::State& state)
{
    for (auto _ : state) {
        // The wait below counts entries, so those of an earlier iteration must go first.
        receiver->latencies.clear();
        std::atomic<bool> done{false};
        // Posted from a worker, paced so that each event meets an idle main loop.
        std::thread worker([&] {
            for (int i = 0; i < EVENTS; ++i) {
                auto* list = new Base::Collection::ArrayList();
                list->Construct(1);
                list->Add(new Stamp());
                receiver->SendUserEvent(1, list);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            done = true;
        });
        // Both conditions are needed: `done` says that the last event was posted, the count that
        // every one was handled. The vector needs no lock, as the handler runs inside
        // processEvents on this same thread.
        while (!done || int(receiver->latencies.size()) < EVENTS)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        worker.join();
        // Sorting a copy keeps the order of arrival in the receiver. With 5000 entries the median
        // is taken at index 2500 and the 99th percentile at index 4950, which leaves 49 entries
        // after it.
        std::vector<double> l = receiver->latencies;
        std::sort(l.begin(), l.end());
        medianMs = l[l.size() / 2];
        p99Ms = l[l.size() * 99 / 100];
        state.counters["median_ms"] = medianMs;
        state.counters["p99_ms"] = p99Ms;
    }
}

void benchRedraw(benchmark::State& state)
{
    QWidget* widget = Ui::Control::Impl::Of(*pictureForm).widget;
    for (auto _ : state) {
        pictureForm->Draw();
        // repaint() paints before it returns, whereas update() would only queue a paint that falls
        // outside the timed iteration.
        widget->repaint(); // the window paints what was drawn, now
    }
}

// The program's part alone: OnDraw on the form's canvas, without the window's painting.
void benchDrawOnly(benchmark::State& state)
{
    // Shares its first step with benchRedraw, so the difference between the two figures is roughly
    // the window's share.
    for (auto _ : state) pictureForm->Draw();
}

// A copy of a photo-like picture (every pixel different) made outside the timing, then scaled.
template <Graphics::BitmapPixelFormat Format> void benchScaleToHalf(benchmark::State& state)
{
    Graphics::Bitmap original;
    original.Construct(PICTURE, Format);
    Graphics::BufferInfo info;
    original.Lock(info);
    auto* bytes = static_cast<std::uint8_t*>(info.pPixels);
    // Runs over pitch times height, so that the same loop fills either pixel format and any
    // padding at the row ends. The product is shifted before the cast keeps its low 8 bits: byte 0
    // becomes 0, and byte 1 becomes 2654435761 >> 13 = 324027, whose low byte is 187.
    for (std::size_t i = 0; i < std::size_t(info.pitch) * info.height; ++i)
        bytes[i] = std::uint8_t(i * 2654435761u >> 13);
    original.Unlock();
    const Graphics::Rectangle all(0, 0, PICTURE.width, PICTURE.height);
    for (auto _ : state) {
        state.PauseTiming();
        Graphics::Bitmap b;
        // Scale changes the bitmap in place, so each iteration needs a new full-size copy;
        // otherwise the second one would start from 1280 × 800.
        b.Construct(original, all);
        state.ResumeTiming();
        if (b.Scale(Graphics::Dimension(PICTURE.width / 2, PICTURE.height / 2)) != 0)
            state.SkipWithError("Scale failed");
    }
}

bool figure(const char* name, double value, double goal)
{
    // The goal is an exclusive limit: a value equal to it counts as missed.
    const bool ok = value < goal;
    std::printf("  %-34s %8.3f ms   goal < %.0f ms   %s\n", name, value, goal,
                ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before Init, because Qt reads the variable when the application object is created.
    // A platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    auto desktop = std::make_unique<Desktop::DesktopHost>(2);
    if (!desktop->Init(argc, argv) || !desktop->Show()) return 1;
    host = desktop.get();
    receiver = new Receiver();
    receiver->Construct(Ui::Controls::FORM_STYLE_NORMAL);
    host->GetFrame()->AddControl(*receiver);
    pictureForm = new PictureForm();
    pictureForm->Construct(Ui::Controls::FORM_STYLE_SOFTKEY_0 | Ui::Controls::FORM_STYLE_SOFTKEY_1);
    pictureForm->picture = std::make_unique<Graphics::Bitmap>();
    pictureForm->picture->Construct(PICTURE, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    host->GetFrame()->AddControl(*pictureForm);
    host->GetFrame()->SetCurrentForm(*pictureForm);
    // Handles what showing the window and switching forms left pending, so that it does not fall
    // into the first measurement.
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    // One iteration is already a batch of 5000 events, so the library is kept from repeating it.
    // Real time is used because most of the batch is waiting, which CPU time would not show.
    benchmark::RegisterBenchmark("postedEventLatency", benchLatency)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("redraw240x400/2560x1600/scale2", benchRedraw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("drawOnly240x400/2560x1600/scale2", benchDrawOnly)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("scaleToHalf/2560x1600/ARGB8888",
                                 benchScaleToHalf<Graphics::BITMAP_PIXEL_FORMAT_ARGB8888>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("scaleToHalf/2560x1600/RGB565",
                                 benchScaleToHalf<Graphics::BITMAP_PIXEL_FORMAT_RGB565>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Results are looked up below by benchmark name, so the strings there must match the
    // registered ones exactly.
    MillisecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nUiBench, offscreen, main thread\n");
    bool ok = figure("posted event -> handler, median", medianMs, LATENCY_GOAL_MS);
    // `&=` still calls figure after a miss, so every line is printed; && would stop at the first
    // failure.
    ok &= figure("posted event -> handler, 99th pct", p99Ms, LATENCY_GOAL_MS);
    ok &= figure("full redraw (picture at scale 2)",
                 collector.milliseconds["redraw240x400/2560x1600/scale2"], REDRAW_GOAL_MS);
    // Shown for information only: it has no goal and does not touch the exit status.
    std::printf("  %-34s %8.3f ms   (of which the program's OnDraw)\n", "",
                collector.milliseconds["drawOnly240x400/2560x1600/scale2"]);
    ok &= figure("Bitmap::Scale to half, ARGB8888",
                 collector.milliseconds["scaleToHalf/2560x1600/ARGB8888"], SCALE_GOAL_MS);
    ok &= figure("Bitmap::Scale to half, RGB565",
                 collector.milliseconds["scaleToHalf/2560x1600/RGB565"], SCALE_GOAL_MS);
    desktop->Shutdown();
    return ok ? 0 : 1;
}
