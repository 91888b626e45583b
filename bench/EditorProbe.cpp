/*
 * Finds the running editor form, prepares scratch folders for a run and times the events that
 * drive the form. Timing has two sources: an application-wide event filter delivers chosen
 * main-thread events itself and notes the busy state around each, while a Qt notify callback notes
 * when other threads receive user events. Both stamp with Clock, so one starting time can be used
 * to search either record.
 */
#include "EditorProbe.h"

#include "app/LuFormNames.h"
#include "app/Verbelo.h"
#include "forms/LuStdForm.h"
#include "platform/app/Application.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/controls/Frame.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <mutex>

using namespace Osp;

namespace bench {

namespace fs = std::filesystem;

Verbelo* Program()
{
    return dynamic_cast<Verbelo*>(App::Application::GetInstance());
}

// Looked up afresh on each call. The result is null when the host, the frame or a form of this
// type is absent, so callers must test it.
LuStdForm* Editor()
{
    Ui::Controls::Frame* frame = Host() ? Host()->GetFrame() : nullptr;
    return frame ? dynamic_cast<LuStdForm*>(frame->GetControl(LuFormNames::STD_FORM)) : nullptr;
}

bool EditorAtRest()
{
    const LuStdForm* e = Editor();
    return e && CurrentForm() == e && !e->isBusy() && e->getDisplayBmp();
}

bool IsEditor(QWidget* widget)
{
    return Shows(widget, Editor());
}

bool OpenPictures()
{
    if (!WaitFor([] { return Listed("/", 2); })) return false;
    Settle();
    TapItem(0); // the device's pictures
    const bool ok = WaitFor([] { return Listed(kPicturesPath, 1); });
    Settle();
    return ok;
}

bool PrepareFolders(const std::string& photo, const char* tag, Folders& folders)
{
    std::string root = std::string("/tmp/verbelo-") + tag + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so folders.root is set only after it
    // succeeds.
    if (!mkdtemp(root.data())) return false;
    folders.root = root;
    folders.pictures = folders.root + "/pictures";
    folders.state = folders.root + "/state";
    fs::create_directories(folders.pictures);
    fs::create_directories(folders.state);
    std::error_code ec;
    // With ec a failed copy returns false, whereas the create_directories calls above throw on
    // failure.
    if (!fs::copy_file(photo, folders.pictures + "/" + kPhotoName, ec)) return false;
    MountFolders(folders.pictures, folders.state);
    return PrepareRegistry(folders.state);
}

// ---- the worker's taking ----------------------------------------------------------------

namespace {

std::mutex gTakenMutex;
std::vector<Clock::time_point> gTaken;
// Set before the callback is registered and read only while it is.
QThread* gMainThread = nullptr;

bool IsUserEvent(const QEvent* e)
{
    return e->type() >= QEvent::User && e->type() <= QEvent::MaxUser;
}

// Qt calls the event-notify callback on the thread that delivers.
bool NoteTaken(void** data)
{
    const auto* event = static_cast<const QEvent*>(data[1]);
    if (event && IsUserEvent(event) && QThread::currentThread() != gMainThread) {
        // The time is read before locking, so a wait for the mutex does not delay the stamp.
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(gTakenMutex);
        gTaken.push_back(now);
    }
    // Returning true would make Qt treat the event as handled and skip its delivery.
    return false; // the event goes on as usual
}

} // namespace

void StartNotingTaken()
{
    // If this were still null, user events delivered on the main thread would be noted too.
    gMainThread = qApp->thread();
    QInternal::registerCallback(QInternal::EventNotifyCallback, NoteTaken);
}

// Times already noted stay readable until ForgetTaken.
void StopNotingTaken()
{
    QInternal::unregisterCallback(QInternal::EventNotifyCallback, NoteTaken);
}

std::optional<Clock::time_point> TakenAfter(Clock::time_point since)
{
    std::lock_guard lock(gTakenMutex);
    for (const Clock::time_point t : gTaken)
        if (t >= since) return t;
    return std::nullopt;
}

void ForgetTaken()
{
    std::lock_guard lock(gTakenMutex);
    gTaken.clear();
}

bool AnyTaken()
{
    std::lock_guard lock(gTakenMutex);
    return !gTaken.empty();
}

// ---- the probe --------------------------------------------------------------------------

EditorProbe::EditorProbe(bool withCalls) : mWithCalls(withCalls)
{
    qApp->installEventFilter(this);
}

EditorProbe::~EditorProbe()
{
    qApp->removeEventFilter(this);
}

void EditorProbe::Clear()
{
    deliveries.clear();
    draws.clear();
}

// The start is what counts: with since at 50, a draw from 40 to 60 is passed over and one from 55
// to 70 can match. The pointer refers into draws, so Clear invalidates it.
const EditorProbe::Draw* EditorProbe::CompleteDrawAfter(Clock::time_point since) const
{
    for (const Draw& d : draws)
        if (d.complete && d.start >= since) return &d;
    return nullptr;
}

// A request shows as the event that turns the editor from idle to busy, an answer as the reverse.
const EditorProbe::Delivery* EditorProbe::FirstRequest() const
{
    for (const Delivery& d : deliveries)
        if (!d.busyBefore && d.busyAfter) return &d;
    return nullptr;
}

const EditorProbe::Delivery* EditorProbe::FirstAnswer() const
{
    for (const Delivery& d : deliveries)
        if (d.busyBefore && !d.busyAfter) return &d;
    return nullptr;
}

// Finds a user event that began and ended with the editor busy, so handling it did not finish the
// work.
const EditorProbe::Delivery* EditorProbe::AnswerGoingOn(Clock::time_point since) const
{
    for (const Delivery& d : deliveries)
        if (d.user && d.start >= since && d.busyBefore && d.busyAfter) return &d;
    return nullptr;
}

bool EditorProbe::eventFilter(QObject* object, QEvent* event)
{
    LuStdForm* editor = Editor();
    if (!editor || QThread::currentThread() != qApp->thread()) return false;
    const bool user = IsUserEvent(event);
    const bool call = event->type() == QEvent::MetaCall;
    // A redraw request is the one queued call on the form's widget in what is timed here.
    const bool draw =
        call && object == static_cast<QObject*>(Ui::Control::Impl::Of(*editor).widget);
    if (!user && !draw && !(call && mWithCalls)) return false;
    const bool busyBefore = editor->isBusy();
    const Clock::time_point start = Clock::now();
    // Delivered here so that the clock and busy readings enclose the handling; returning true
    // below keeps Qt from delivering it again.
    object->event(event);
    const Clock::time_point end = Clock::now();
    // The editor is not deleted by any of these events while the program runs.
    const bool busyAfter = editor->isBusy();
    // A draw goes only into draws, so the searches over deliveries never see it. It is complete if
    // the editor is idle afterwards and has a bitmap.
    if (draw)
        draws.push_back({start, end, !busyAfter && editor->getDisplayBmp() != nullptr});
    else
        deliveries.push_back({start, end, user, busyBefore, busyAfter});
    return true;
}

} // namespace bench
