// The editor's operations, measured on the real program: Verbelo runs in this process
// (InProcessVerbelo.h) on Qt's offscreen platform at the desktop's scale 2 with one shared photo
// of 2560 x 1600 in the phone's pictures, and the benchmark opens the option menu, taps its rows,
// presses soft keys and answers questions as a person does. Every figure but the registry's is
// taken in ARGB8888 (the high-colour flag on: the photo loads scaled down to the working size)
// and in RGB565 (off: it loads whole):
//
//   - An operation (flip horizontally, turn right, negative, blur, sharpen, edges, scale to
//     75 %, crop to the frame that crop mode starts with): from the tap on its menu row (for
//     scale and crop: on the OK button of the question the editor asks) until the end of the
//     repaint pass that shows the new picture. Beside it, in the same round, what verbelo-cli's
//     library does with the same step on a copy of the same working picture: the editor's
//     request through a worker of its own in this process, then, unless every adjustment is
//     neutral, the adjustment request on the result in place (PictureJob's rebuild of a decoded
//     picture, then its adjust), until the last answer is taken on the main thread.
//   - Undo of the last of five operations (blur, turn right, sharpen, crop, edges): from the tap
//     on Undo until the rebuilt picture is shown, beside the tool's rebuild of the record
//     without that entry (load and replay, then the adjustment request: PictureJob without its
//     save). Each round makes the edges again, so that every undo rebuilds the same four.
//   - The registry write after every finished request (LuStdForm::storeEdit: writeSettings on
//     the program's registry, then its Save), on the program's registry file under /tmp.
//
// The parts of an editor figure follow the main thread: the tap until the worker takes the
// request, the worker's step, its answer on the main thread (the log, the display copy, the
// registry write, the adjustment request posted), the worker's adjustment, its answer (the
// registry write again) and the drawing. Which event is which is told by the editor's busy
// state around each event delivered on the main thread, as in EditorBench.
#include "app/Verbelo.h"
#include "forms/LuStdForm.h"
#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "pipeline/LuFilterId.h"
#include "pipeline/LuFilterProcessor.h"
#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"
#include "platform/app/Application.h"
#include "platform/base/ArrayList.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/OptionMenu.h"
#include "widgets/LuMultiPopup.h"

#include <QApplication>

#include "BenchReport.h"
#include "EditorProbe.h"
#include "FigureReport.h"
#include "InProcessVerbelo.h"
#include "PaintWatch.h"
#include "SharedPhotos.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Osp;
using namespace bench;
using namespace LuFunctions;
using Base::String;
using Graphics::Bitmap;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;
namespace fs = std::filesystem;

namespace {

constexpr double kOperationFactor = 1.2;
constexpr double kUndoFactor = 1.3;
constexpr double kRegistryGoalMs = 5;
// The operations are a few tens of milliseconds and the machine is shared: more rounds than
// kRounds keep the median from following one disturbed round.
constexpr int kOperationRounds = 11;
constexpr int kUndoRounds = 15;
constexpr int kRegistryRounds = 41;
constexpr int kScalePercent = 75;
constexpr int kCalmMs = 40;

const char* const kToolName = "verbelo-cli";

struct Format
{
    const char* name;
    bool highColour;
};

const Format kFormats[] = {{"ARGB8888", true}, {"RGB565", false}};

Dimension SizeOf(const Bitmap& bmp)
{
    return Dimension(bmp.GetWidth(), bmp.GetHeight());
}

// ---- the folders ----------------------------------------------------------------------------

Folders gFolders;

// ---- a person's steps ---------------------------------------------------------------------

void Tap(const Point& at)
{
    SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Lets what the last step left queued (the histogram after a draw, its redraw, the window's
// passes) run out, so that it falls on neither side of the next figure.
void Calm()
{
    WaitFor([] { return false; }, kCalmMs);
}

// The photo opened afresh from the browser: the editor's picture dropped (as its discard
// command does), the Load soft key, and the pick.
bool OpenPhoto()
{
    if (LuStdForm* editor = Editor(); editor && CurrentForm() == editor) {
        if (!WaitFor(EditorAtRest)) return false;
        editor->unload(true);
        Settle();
        Host()->GetWindow()->Perform(Desktop::DesktopWindow::Command::Softkey0);
        if (!WaitFor([] { return Listed(kPicturesPath, 1); })) return false;
        Settle();
    }
    TapItem(0);
    const bool ok = WaitFor(EditorAtRest);
    Settle();
    return ok;
}

Ui::Controls::OptionMenu* OpenMenu()
{
    QWidget* screen = Ui::Screen::GetWidget();
    if (!screen) return nullptr;
    for (QObject* child : screen->children())
        if (auto* w = dynamic_cast<Ui::ControlWidget*>(child))
            if (w->owner.layer == Ui::Layer::Menu && w->isVisible())
                return dynamic_cast<Ui::Controls::OptionMenu*>(&w->owner.self);
    return nullptr;
}

// The middle of the open menu's row showing the resource text of `key`.
std::optional<Point> MenuRow(const char* key)
{
    const Ui::Controls::OptionMenu* menu = OpenMenu();
    const String caption = getResStr(key);
    for (int i = 0; menu && i < menu->GetShownRowCount(); ++i)
        if (menu->GetShownRowText(i) == caption) {
            const Rectangle r = menu->GetShownRowBounds(i);
            return Point(r.x + r.width / 2, r.y + r.height / 2);
        }
    return std::nullopt;
}

// The option key, then the top row `key`: its rows are shown.
bool OpenSubMenu(const char* key)
{
    Host()->GetWindow()->Perform(Desktop::DesktopWindow::Command::Optionkey);
    Settle();
    const std::optional<Point> row = MenuRow(key);
    if (!row) return false;
    Tap(*row);
    Settle();
    return OpenMenu() != nullptr;
}

bool PopupShown()
{
    const LuStdForm* e = Editor();
    return e && e->getPopup() && e->getPopup()->GetShowState();
}

// The middle of the shown popup's button captioned with the resource text of `key`.
std::optional<Point> PopupButton(const char* key)
{
    if (!PopupShown()) return std::nullopt;
    const LuMultiPopup& popup = *Editor()->getPopup();
    const String caption = getResStr(key);
    for (int i = 0; i < popup.GetControlCount(); ++i) {
        const auto* b = dynamic_cast<const Ui::Controls::Button*>(popup.GetControl(i));
        if (!b || b->GetText() != caption) continue;
        const Rectangle p = popup.GetBounds(), client = popup.GetClientAreaBounds(),
                        r = b->GetBounds();
        return Point(p.x + client.x + r.x + r.width / 2, p.y + client.y + r.y + r.height / 2);
    }
    return std::nullopt;
}

// ---- the editor's side ------------------------------------------------------------------------

struct Steps
{
    double total = 0;
    // Along the main thread, adding up to the total; all 0 when the events were not told apart.
    double command = 0, work = 0, installed = 0, adjust = 0, answered = 0, draw = 0;
    // Of the worker's part: the main thread's own events and draws meanwhile, which the answer
    // waits for when it comes first (the window's passes are not among them).
    double meanwhile = 0;
    // Of the drawing: the form's draws of the picture and the events delivered between them
    // (the histogram), both before the window's pass.
    double ownDraws = 0, between = 0;
};

// Runs `trigger` (the person's last tap) and times it until the editor has drawn the picture
// of the request it started.
Steps TimeRequest(EditorProbe& probe, const std::function<void()>& trigger)
{
    Steps s;
    Calm();
    probe.Clear();
    ForgetTaken();
    PaintWatch watch(
        [&] {
            const EditorProbe::Delivery* answer = probe.FirstAnswer();
            return answer && EditorAtRest() && probe.CompleteDrawAfter(answer->end);
        },
        IsEditor);
    const Clock::time_point start = Clock::now();
    trigger();
    if (!WaitFor([&] { return watch.drawnAt.has_value(); })) return s;
    s.total = Ms(*watch.drawnAt - start);
    const EditorProbe::Delivery* request = probe.FirstRequest();
    const EditorProbe::Delivery* going = request ? probe.AnswerGoingOn(request->end) : nullptr;
    const EditorProbe::Delivery* answer = probe.FirstAnswer();
    const EditorProbe::Draw* draw = answer ? probe.CompleteDrawAfter(answer->end) : nullptr;
    if (!request || !answer || !draw || (going && answer->start < going->end)) return s;
    // With every adjustment neutral no adjustment request follows: the step's answer is the
    // last one.
    const EditorProbe::Delivery& installed = going ? *going : *answer;
    // Without the callback the worker's part starts when the request is posted.
    const Clock::time_point taken = TakenAfter(request->start).value_or(request->end);
    s.command = Ms(taken - start);
    s.work = Ms(installed.start - taken);
    s.installed = Ms(installed.end - installed.start);
    s.adjust = going ? Ms(answer->start - going->end) : 0;
    s.answered = going ? Ms(answer->end - answer->start) : 0;
    s.draw = Ms(*watch.drawnAt - answer->end);
    const auto during = [](const auto& item, Clock::time_point from, Clock::time_point to) {
        return item.start >= from && item.end <= to;
    };
    for (const EditorProbe::Draw& d : probe.draws)
        if (during(d, request->end, installed.start)) s.meanwhile += Ms(d.end - d.start);
    for (const EditorProbe::Delivery& d : probe.deliveries)
        if (during(d, request->end, installed.start)) s.meanwhile += Ms(d.end - d.start);
    for (const EditorProbe::Draw& d : probe.draws)
        if (during(d, answer->end, *watch.drawnAt)) s.ownDraws += Ms(d.end - d.start);
    for (const EditorProbe::Delivery& d : probe.deliveries)
        if (during(d, answer->end, *watch.drawnAt)) s.between += Ms(d.end - d.start);
    return s;
}

enum class Kind
{
    FlipH,
    TurnRight,
    Negative,
    Blur,
    Sharpen,
    Edges,
    Scale,
    Crop,
};

struct Operation
{
    Kind kind;
    const char* name;
    const char* menu; // the top row and the row of the command
    const char* row;
    LuFilterId id;
    int entryWidth; // of a non-reversible entry
};

const Operation kOperations[] = {
    {Kind::FlipH, "flip horizontally", "IDS_STD_REVERSIBLE", "IDS_STD_FLIPH", FILTER_FLIP_H, 0},
    {Kind::TurnRight, "turn right", "IDS_STD_REVERSIBLE", "IDS_STD_ROTATE270", FILTER_ROTATE_CW, 0},
    {Kind::Negative, "negative", "IDS_STD_REVERSIBLE", "IDS_STD_TONEGATIVE", FILTER_NEGATIVE, 0},
    {Kind::Blur, "blur", "IDS_STD_NONREVERSIBLE", "IDS_STD_BLURGAUSS", FILTER_NONREVERSIBLE,
     NR_BLUR},
    {Kind::Sharpen, "sharpen", "IDS_STD_NONREVERSIBLE", "IDS_STD_USM", FILTER_NONREVERSIBLE,
     NR_SHARPEN},
    {Kind::Edges, "edges", "IDS_STD_NONREVERSIBLE", "IDS_STD_EDGEDET", FILTER_NONREVERSIBLE,
     NR_EDGES},
    {Kind::Scale, "scale to 75 %", nullptr, nullptr, FILTER_NONREVERSIBLE, NR_SCALE},
    {Kind::Crop, "crop", "IDS_STD_NONREVERSIBLE", "IDS_STD_MARKCROP", FILTER_NONREVERSIBLE, 0},
};

const Operation& OperationOf(Kind kind)
{
    for (const Operation& op : kOperations)
        if (op.kind == kind) return op;
    return kOperations[0];
}

// The steps before the timed tap: the menu opened at the command's rows, or the question of a
// scale or a crop on the screen. The non-reversible entry the command will post is set.
bool PrepareOperation(const Operation& op, Rectangle& entry)
{
    LuStdForm& editor = *Editor();
    entry = Rectangle(0, 0, op.entryWidth, op.entryWidth);
    switch (op.kind) {
    case Kind::Scale: {
        // What the scale dialog's OK does with the height it shows.
        const Dimension cur = SizeOf(*editor.getOrgBmp());
        const Dimension target((cur.width * kScalePercent + 50) / 100,
                               (cur.height * kScalePercent + 50) / 100);
        editor.scale(cur, target);
        entry = Rectangle(target.width, target.height, NR_SCALE, NR_SCALE);
        break;
    }
    case Kind::Crop: {
        if (!OpenSubMenu(op.menu)) return false;
        const std::optional<Point> row = MenuRow(op.row);
        if (!row) return false;
        Tap(*row);
        if (!WaitFor([&] { return editor.isCropMode(); }, 10000)) return false;
        Settle();
        entry = editor.getCropRect();
        Host()->GetWindow()->Perform(Desktop::DesktopWindow::Command::Softkey0);
        break;
    }
    default:
        return OpenSubMenu(op.menu);
    }
    if (!WaitFor(PopupShown, 10000)) return false;
    Settle();
    return true;
}

// The timed tap: the command's row, or the question's OK.
std::optional<Point> TriggerPoint(const Operation& op)
{
    switch (op.kind) {
    case Kind::Scale:
        return PopupButton("IDS_STD_SCALE");
    case Kind::Crop:
        return PopupButton("IDS_STD_CROP");
    default:
        return MenuRow(op.row);
    }
}

// The stored edit shows the operation done: its orientation, negative or entries changed.
bool Logged(const Operation& op, const LuStdSettings& before, const LuStdSettings& after)
{
    switch (op.kind) {
    case Kind::FlipH:
    case Kind::TurnRight:
        return after.mFlipRotate != before.mFlipRotate;
    case Kind::Negative:
        return after.mNegative != before.mNegative;
    default:
        return after.mNonReversible.GetCount() == before.mNonReversible.GetCount() + 1;
    }
}

// One operation by the person's steps; the steps' times (total 0 when it was not done).
Steps RunOperation(EditorProbe& probe, const Operation& op, Rectangle& entry)
{
    if (!WaitFor(EditorAtRest) || !PrepareOperation(op, entry)) return {};
    const std::optional<Point> at = TriggerPoint(op);
    if (!at) return {};
    const LuStdSettings before = LuStdForm::mStaticStdSettings;
    Steps s = TimeRequest(probe, [&] { Tap(*at); });
    if (s.total > 0 && !Logged(op, before, LuStdForm::mStaticStdSettings)) s = {};
    return s;
}

// ---- the tool's side --------------------------------------------------------------------------

// A filter worker of its own, answering on the main thread, as verbelo-cli's job has one.
class ToolWorker : public Base::Runtime::UserEventReceiver
{
public:
    bool Construct()
    {
        auto worker = std::make_unique<LuFilterProcessor>(*this);
        if (Base::IsFailed(worker->Construct()) || Base::IsFailed(worker->Start())) return false;
        mWorker = std::move(worker);
        return true;
    }
    ~ToolWorker() override { mWorker.reset(); }

    // Posts the request (its picture becomes the worker's) and waits for the answer; the
    // answer's picture, null on any failure.
    std::unique_ptr<Bitmap> Run(const LuFilterSettings& request)
    {
        mDone = false;
        mPicture.reset();
        auto* list = new Base::Collection::ArrayList();
        list->Construct(10);
        auto* copy = new LuFilterSettings(request);
        if (Base::IsFailed(list->Add(copy))) {
            delete copy;
            delete request.mDstBmp;
            Base::Runtime::DeleteListAndElements(list);
            return nullptr;
        }
        // A refused request is deleted with its list, never with its picture.
        if (Base::IsFailed(mWorker->SendUserEvent(1, list))) {
            delete request.mDstBmp;
            return nullptr;
        }
        if (!WaitFor([&] { return mDone; })) return nullptr;
        const bool done = mAnswer == LuFilterProcessor::ANSWER_DONE ||
                          mAnswer == LuFilterProcessor::ANSWER_LOADED;
        return done ? std::move(mPicture) : nullptr;
    }

    void OnUserEventReceivedN(Base::Runtime::RequestId id, Base::Collection::IList* list) override
    {
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (auto* b = dynamic_cast<Bitmap*>(list->GetAt(i)); b && !mPicture) {
                mPicture.reset(b);
                list->RemoveAt(i--, false);
            }
        Base::Runtime::DeleteListAndElements(list);
        mAnswer = id;
        mDone = true;
    }

private:
    std::unique_ptr<LuFilterProcessor> mWorker;
    std::unique_ptr<Bitmap> mPicture;
    long mAnswer = 0;
    bool mDone = false;
};

struct ToolTimes
{
    double total = 0, step = 0; // step: the first request alone; the adjustment follows it
    Dimension size{-1, -1};
};

// The tool's request on `picture` (the worker's from here; null for a rebuild from the file),
// then, as PictureJob does, its adjustment request on the result in place unless every
// adjustment is neutral, until the last answer is taken.
ToolTimes TimeTool(ToolWorker& worker, Bitmap* picture, LuFilterSettings request,
                   const LuStdSettings& record)
{
    ToolTimes t;
    request.mDstBmp = picture;
    Calm();
    const Clock::time_point start = Clock::now();
    std::unique_ptr<Bitmap> rebuilt = worker.Run(request);
    const Clock::time_point stepEnd = Clock::now();
    std::unique_ptr<Bitmap> adjusted = std::move(rebuilt);
    if (!adjusted) return t;
    if (adjustmentIDs(record) != 0) {
        LuFilterSettings adjust;
        adjust.mFilterIds = FILTER_GRADATION | FILTER_SATURATION;
        adjust.mDstBmp = adjusted.release();
        adjust.mSrcBmp = adjust.mDstBmp;
        copyAdjustments(record, adjust);
        adjusted = worker.Run(adjust);
        if (!adjusted) return t;
    }
    const Clock::time_point end = Clock::now();
    t.total = Ms(end - start);
    t.step = Ms(stepEnd - start);
    t.size = SizeOf(*adjusted);
    return t;
}

// The editor's request for the operation on its picture as the stored edit stands.
LuFilterSettings OperationRequest(const Operation& op, const Rectangle& entry,
                                  const LuStdSettings& record)
{
    LuFilterSettings r;
    r.mFilterIds = op.id;
    r.mLoadPath = record.mPath;
    r.mPixelFormat = record.mPixelFormat;
    copyAdjustments(record, r);
    if (op.id == FILTER_NONREVERSIBLE) r.mNonReversible.Enqueue(entry);
    r.mShownFlipRotate = record.mFlipRotate;
    r.mShownNegative = record.mNegative;
    return r;
}

// The rebuild of a record from its file, as PictureJob posts it for a picture it does not
// decode itself.
LuFilterSettings RebuildRequest(const LuStdSettings& record)
{
    constexpr int rebuildSteps = FILTER_ROTATE_CW | FILTER_ROTATE_CCW | FILTER_FLIP_H |
                                 FILTER_FLIP_V | FILTER_NEGATIVE | FILTER_NONREVERSIBLE;
    LuFilterSettings r;
    r.mFilterIds = (record.filterIDsToUse() & rebuildSteps) | FILTER_LOAD;
    r.mLoadPath = record.mPath;
    r.mPixelFormat = record.mPixelFormat;
    r.mNonReversible = record.mNonReversible;
    return r;
}

LuStdSettings WithoutLastEntry(LuStdSettings record)
{
    Base::Collection::QueueT<Rectangle> kept;
    Rectangle entry;
    for (int left = record.mNonReversible.GetCount(); left > 1; --left) {
        record.mNonReversible.Dequeue(entry);
        kept.Enqueue(entry);
    }
    record.mNonReversible = kept;
    return record;
}

// ---- the rounds -------------------------------------------------------------------------------

struct Figure
{
    Comparison comparison;
    std::vector<Steps> steps;
    std::vector<ToolTimes> tool;
};

Figure MakeFigure(const std::string& name, double factor)
{
    return {Comparison{name, kToolName, factor, true, nullptr}, {}, {}};
}

void KeepRound(Figure& f, const Steps& ours, const ToolTimes& theirs)
{
    Keep(f.comparison, ours.total, theirs.total);
    if (ours.total <= 0 || theirs.total <= 0) return;
    f.steps.push_back(ours);
    f.tool.push_back(theirs);
}

// One operation and the tool's same step on a copy of the same picture, in the order of the
// round; false when either side failed.
bool MeasureOperation(EditorProbe& probe, ToolWorker& worker, const Operation& op, bool toolFirst,
                      Figure& figure)
{
    if (!WaitFor(EditorAtRest)) return false;
    Settle();
    const LuStdSettings record = LuStdForm::mStaticStdSettings;
    Bitmap* working = getCopy(*Editor()->getOrgBmp());
    if (!working) return false;
    Rectangle entry;
    ToolTimes theirs;
    Steps ours;
    if (!toolFirst) {
        ours = RunOperation(probe, op, entry);
        theirs = TimeTool(worker, working, OperationRequest(op, entry, record), record);
    } else if (PrepareOperation(op, entry)) {
        // The question or the menu waits while the tool works.
        theirs = TimeTool(worker, working, OperationRequest(op, entry, record), record);
        const std::optional<Point> at = TriggerPoint(op);
        const LuStdSettings before = LuStdForm::mStaticStdSettings;
        if (at) ours = TimeRequest(probe, [&] { Tap(*at); });
        if (!Logged(op, before, LuStdForm::mStaticStdSettings)) ours = {};
    } else {
        delete working;
    }
    const bool same = EditorAtRest() && theirs.size == SizeOf(*Editor()->getDisplayBmp());
    if (ours.total <= 0 || theirs.total <= 0 || !same) {
        std::fprintf(stderr,
                     "EditorOpsBench: %s was not measured (editor %.1f ms, tool %.1f ms%s)\n",
                     op.name, ours.total, theirs.total, same ? "" : ", sizes differ");
        return false;
    }
    KeepRound(figure, ours, theirs);
    return true;
}

struct FormatFigures
{
    const Format* format = nullptr;
    Dimension working{-1, -1};
    std::vector<Figure> operations; // in the order of kOperations
    Figure undo;
};

// A round over every operation: the size-keeping ones on one fresh opening (the non-reversible
// ones first, while the picture is as in the file, so that their replay turns nothing), then a
// crop and a scale on an opening of their own each. The start within each group turns from
// round to round.
bool OperationRound(EditorProbe& probe, ToolWorker& worker, FormatFigures& ff, int round)
{
    const bool toolFirst = round % 2 == 1;
    const std::vector<std::vector<Kind>> groups = {
        {Kind::Blur, Kind::Sharpen, Kind::Edges},
        {Kind::FlipH, Kind::TurnRight, Kind::Negative},
    };
    if (!OpenPhoto()) return false;
    for (const std::vector<Kind>& group : groups)
        for (std::size_t i = 0; i < group.size(); ++i) {
            const Operation& op = OperationOf(group[(i + std::size_t(round)) % group.size()]);
            if (!MeasureOperation(probe, worker, op, toolFirst, ff.operations[&op - kOperations]))
                return false;
        }
    for (const Kind kind : {Kind::Crop, Kind::Scale}) {
        const Operation& op = OperationOf(kind);
        if (!OpenPhoto() ||
            !MeasureOperation(probe, worker, op, toolFirst, ff.operations[&op - kOperations]))
            return false;
    }
    return true;
}

// Five operations, then rounds of an undo of the last and the edges again.
bool UndoRounds(EditorProbe& probe, ToolWorker& worker, FormatFigures& ff)
{
    if (!OpenPhoto()) return false;
    for (const Kind kind : {Kind::Blur, Kind::TurnRight, Kind::Sharpen, Kind::Crop, Kind::Edges}) {
        Rectangle entry;
        if (RunOperation(probe, OperationOf(kind), entry).total <= 0) return false;
    }
    for (int round = 1; round <= kUndoRounds; ++round) {
        if (!WaitFor(EditorAtRest)) return false;
        Settle();
        const LuStdSettings kept = WithoutLastEntry(LuStdForm::mStaticStdSettings);
        const bool toolFirst = round % 2 == 1;
        ToolTimes theirs;
        if (toolFirst) theirs = TimeTool(worker, nullptr, RebuildRequest(kept), kept);
        Steps ours;
        if (OpenSubMenu("IDS_STD_NONREVERSIBLE"))
            if (const std::optional<Point> at = MenuRow("IDS_STD_UNDO"))
                ours = TimeRequest(probe, [&] { Tap(*at); });
        if (!toolFirst) theirs = TimeTool(worker, nullptr, RebuildRequest(kept), kept);
        const LuStdSettings& now = LuStdForm::mStaticStdSettings;
        const bool same = EditorAtRest() && theirs.size == SizeOf(*Editor()->getDisplayBmp()) &&
                          now.mNonReversible == kept.mNonReversible &&
                          now.mFlipRotate == kept.mFlipRotate;
        if (ours.total <= 0 || theirs.total <= 0 || !same) {
            std::fprintf(stderr,
                         "EditorOpsBench: the undo was not measured (editor %.1f ms, tool "
                         "%.1f ms%s)\n",
                         ours.total, theirs.total, same ? "" : ", results differ");
            return false;
        }
        KeepRound(ff.undo, ours, theirs);
        Rectangle entry;
        if (RunOperation(probe, OperationOf(Kind::Edges), entry).total <= 0) return false;
    }
    return true;
}

struct RegistryFigures
{
    std::vector<double> store, write, save;
    std::uintmax_t fileBytes = 0;
    int entries = 0;
};

// The editor's write-through of the stored edit, then its two halves apart. The rounds turn
// between the edit and the edit without its last entry, as after an operation and its undo, so
// that every round stores a changed record.
bool RegistryRounds(RegistryFigures& r)
{
    App::AppRegistry* reg = App::Application::GetInstance()->GetAppRegistry();
    if (!reg) return false;
    const LuStdSettings edits[2] = {LuStdForm::mStaticStdSettings,
                                    WithoutLastEntry(LuStdForm::mStaticStdSettings)};
    r.entries = edits[0].mNonReversible.GetCount();
    for (int round = 1; round <= kRegistryRounds; ++round) {
        Settle();
        Clock::time_point start = Clock::now();
        LuStdForm::storeEdit(edits[round % 2]);
        r.store.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        const bool written = LuStdForm::writeSettings(*reg);
        r.write.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        const bool saved = !Base::IsFailed(reg->Save());
        r.save.push_back(Ms(Clock::now() - start));
        if (!written || !saved) return false;
    }
    LuStdForm::storeEdit(edits[0]);
    std::error_code ec;
    r.fileBytes = fs::file_size(App::Application::Settings().registryFile, ec);
    return true;
}

// ---- the report --------------------------------------------------------------------------

void PrintParts(const Figure& f, const char* toolStep)
{
    const std::vector<Steps>& s = f.steps;
    const double total = Median(f.comparison.ours);
    const auto part = [&](const char* name, double ms) {
        std::printf("    %-44s %8.2f ms  %5.1f %%\n", name, ms, total > 0 ? 100 * ms / total : 0);
    };
    std::printf("  its parts, median of the rounds:\n");
    part("tap until the worker takes the request", MedianOf(s, &Steps::command));
    part("worker, until its answer is taken", MedianOf(s, &Steps::work));
    part("  of it the main thread's events meanwhile", MedianOf(s, &Steps::meanwhile));
    part("answer (log, display copy, registry write)", MedianOf(s, &Steps::installed));
    part("adjustment request (worker)", MedianOf(s, &Steps::adjust));
    part("its answer (registry write)", MedianOf(s, &Steps::answered));
    part("drawing, answer to window drawn", MedianOf(s, &Steps::draw));
    part("  of it the form's own draws", MedianOf(s, &Steps::ownDraws));
    part("  and the events between them", MedianOf(s, &Steps::between));
    std::vector<double> adjust;
    for (const ToolTimes& t : f.tool) adjust.push_back(t.total - t.step);
    std::printf("  verbelo-cli, median of the rounds: its %s %.2f ms, its adjustment %.2f ms\n",
                toolStep, MedianOf(f.tool, &ToolTimes::step), Median(adjust));
}

bool ReportFormat(const FormatFigures& ff)
{
    std::printf("\n%s, working picture %d x %d\n", ff.format->name, ff.working.width,
                ff.working.height);
    bool ok = true;
    for (const Figure& f : ff.operations) {
        ok &= Report(f.comparison);
        PrintParts(f, "step alone");
    }
    ok &= Report(ff.undo.comparison);
    PrintParts(ff.undo, "rebuild alone");
    return ok;
}

bool ReportRegistry(const RegistryFigures& r)
{
    std::printf("\nregistry, %s (%ju bytes), the stored edit with %d entries and one less\n",
                App::Application::Settings().registryFile.c_str(), r.fileBytes, r.entries);
    const bool ok = ReportBelow("registry write", r.store, kRegistryGoalMs, "ms");
    std::printf("    parts, median ms: writeSettings %.3f, Save %.3f (an operation writes twice: "
                "after its step and after its adjustment)\n",
                Median(r.write), Median(r.save));
    return ok;
}

} // namespace

int main()
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int qtArgc = 1;
    char qtName[] = "verbelo";
    char* qtArgv[] = {qtName, nullptr};
    QApplication qt(qtArgc, qtArgv);

    const std::vector<std::string> photos = SharedPhotos();
    if (photos.empty()) {
        std::printf("EditorOpsBench: no *-2560x1600.jpg in %s; nothing measured\n",
                    VERBELO_TESTDATA "/photos");
        return 0;
    }
    const std::string& photo = photos.front();
    if (!PrepareFolders(photo, "editoropsbench", gFolders)) {
        std::fprintf(stderr, "EditorOpsBench: cannot prepare the folders under /tmp\n");
        return 1;
    }
    StartNotingTaken();

    std::vector<FormatFigures> figures;
    for (const Format& f : kFormats) {
        FormatFigures ff;
        ff.format = &f;
        for (const Operation& op : kOperations)
            ff.operations.push_back(
                MakeFigure(std::string(op.name) + " " + f.name, kOperationFactor));
        ff.undo = MakeFigure(std::string("undo, 5th of 5 ") + f.name, kUndoFactor);
        figures.push_back(std::move(ff));
    }
    RegistryFigures registry;
    bool complete = false;

    const Base::result run = RunVerbelo([&] {
        if (!OpenPictures()) return;
        EditorProbe probe(true);
        ToolWorker worker;
        if (!worker.Construct()) return;
        for (FormatFigures& ff : figures) {
            std::printf("%s\n", ff.format->name);
            std::fflush(stdout);
            Program()->setUseHiCol(ff.format->highColour);
            if (!OpenPhoto()) return;
            ff.working = SizeOf(*Editor()->getOrgBmp());
            for (int round = 1; round <= kOperationRounds; ++round) {
                if (!OperationRound(probe, worker, ff, round)) return;
                std::printf("  operations, round %d of %d\n", round, kOperationRounds);
                std::fflush(stdout);
            }
            if (!UndoRounds(probe, worker, ff)) return;
        }
        complete = RegistryRounds(registry);
    });
    StopNotingTaken();

    std::printf("\nEditorOpsBench, offscreen at scale %d, %s (median of the rounds)\n",
                kDesktopScale, fs::path(photo).filename().c_str());
    bool ok = run == Base::E_SUCCESS && complete;
    for (const FormatFigures& ff : figures) ok &= ReportFormat(ff);
    ok &= ReportRegistry(registry);
    std::error_code ec;
    fs::remove_all(gFolders.root, ec);
    return ok ? 0 : 1;
}
