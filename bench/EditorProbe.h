// What the editor's benchmarks share: the running program's editor, the folders with the one
// shared photo, the moments a worker takes a request, and a probe that times the events
// delivered on the main thread and the editor's own draws.
//
// Which event is which is told by the editor's busy state around each delivery (a request
// posted: not busy before, busy after; an answer: busy before), and the editor's draws by the
// queued call on its widget. The moment a worker takes a request is seen through Qt's
// event-notify callback, which runs on the worker's own thread.
//
// Threads: main thread, but for the callback.
#pragma once

#include "InProcessVerbelo.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class LuStdForm;
class QEvent;
class QWidget;
class Verbelo;

namespace bench {

inline constexpr const char* kPhotoName = "photo-2560x1600.jpg";
inline constexpr const char* kPicturesPath = "/Media/Images";

Verbelo* Program();
// The program's editor form; null before it is made.
LuStdForm* Editor();
// The editor is shown, not busy, and shows a picture.
bool EditorAtRest();
bool IsEditor(QWidget* widget);

// From the browser's root to the device's pictures, with the photo listed.
bool OpenPictures();

struct Folders
{
    std::string root, pictures, state;
};

// A new tree under /tmp named after `tag` with `photo` in its pictures as kPhotoName, mounted,
// and its registry prepared; false when any of it failed.
bool PrepareFolders(const std::string& photo, const char* tag, Folders& folders);

// Notes, from now until StopNotingTaken, when a thread other than the main thread begins to
// handle a user event: a worker taking a request.
void StartNotingTaken();
void StopNotingTaken();
// The first time a request was taken at or after `since`.
std::optional<Clock::time_point> TakenAfter(Clock::time_point since);
void ForgetTaken();
bool AnyTaken();

// The user events delivered on the main thread and the editor's own draws, each timed by running
// it inside the filter. With `withCalls` the other queued calls are deliveries too (a menu row's
// action is a queued call on the menu); without, they are left alone.
class EditorProbe : public QObject
{
public:
    struct Delivery
    {
        Clock::time_point start, end;
        bool user, busyBefore, busyAfter;
    };
    struct Draw
    {
        Clock::time_point start, end;
        bool complete; // not busy and a picture shown: the picture itself was drawn
    };

    explicit EditorProbe(bool withCalls = false);
    ~EditorProbe() override;

    void Clear();
    // The first draw of the picture that began at or after `since`.
    const Draw* CompleteDrawAfter(Clock::time_point since) const;
    // The first delivery that made the editor busy: the request posted.
    const Delivery* FirstRequest() const;
    // The first answer that ended the busy state.
    const Delivery* FirstAnswer() const;
    // The first user event after `since` that found the editor busy and left it busy: an
    // answer that posted the next request.
    const Delivery* AnswerGoingOn(Clock::time_point since) const;

    std::vector<Delivery> deliveries;
    std::vector<Draw> draws;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool mWithCalls;
};

} // namespace bench
