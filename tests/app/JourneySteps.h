// A person's whole edit in two runs of the program, as the journey tests take it: browse, open,
// brighten and desaturate by the slider, crop, blur, turn, save, quit; start again, resume,
// undo twice, save again. In RGB565 the browser's high-colour item is turned off first; in
// landscape the device is turned as each run starts.
#pragma once

#include "StoredEditSteps.h"

#include "widgets/LuSlider.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct JourneyKind
{
    const char* name;
    bool highColour;
    bool landscape;
    bool cropMode; // the crop frame, else the crop of what shows after zooming in
};

inline void PrintTo(const JourneyKind& k, std::ostream* os)
{
    *os << k.name;
}

// One step: what a person does, then when it is over. A step that starts a run begins in a new
// start of the program, on the folders the last run left.
struct JourneyStep
{
    const char* name;
    bool startsRun;
    std::function<void(Driver&, const JourneyKind&)> act;
    // Given the record as it was before the act.
    std::function<bool(const Driver&, const std::string& before)> over;
    std::function<void(Driver&)> after; // once it is over: a message read and closed
};

// What the journey tells on its way: a step about to begin, its request handed to the worker
// (or answered already), the step over with its edit stored.
struct JourneyHooks
{
    std::function<void(int)> before = [](int) {};
    std::function<void(int)> started = [](int) {};
    std::function<void(int)> done = [](int) {};
};

namespace journey {

inline std::function<void(Driver&, const JourneyKind&)> menu(std::vector<const char*> rows)
{
    return [rows](Driver& driver, const JourneyKind&) { chooseFromEditorMenu(driver, rows); };
}

// Drags the slider's knob, which stands in the middle at the neutral value, by `dx`.
inline void dragSlider(Driver& driver, int dx)
{
    const Osp::Graphics::Rectangle s = editor()->getSlider()->GetBounds();
    const Osp::Graphics::Point knob(s.x + s.width / 2, s.y + s.height / 2);
    driver.PressMoveRelease(knob, Osp::Graphics::Point(knob.x + dx, knob.y));
}

inline void crop(Driver& driver, const JourneyKind& kind)
{
    if (kind.cropMode) {
        chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", "IDS_STD_MARKCROP"});
        ASSERT_TRUE(editor()->isCropMode());
        const Osp::Graphics::Rectangle frame = editor()->getCropScreenRect();
        driver.PressMoveRelease(Osp::Graphics::Point(frame.x, frame.y),
                                Osp::Graphics::Point(frame.x + 25, frame.y + 20));
        driver.Settle();
        driver.Softkey(0);
        driver.Settle();
        answerQuestion(driver, "IDS_STD_MARKCROP", "IDS_STD_CROP");
    } else {
        wheel(driver, 3);
        chooseFromEditorMenu(driver, {"IDS_STD_NONREVERSIBLE", "IDS_STD_CROPVISIBLE"});
        answerQuestion(driver, "IDS_STD_CROPVISIBLE", "IDS_STD_CROP");
    }
}

inline bool changed(const Driver& driver, const std::string& before)
{
    return newRecordShown(driver, before);
}

inline bool rested(const Driver& driver, const std::string&)
{
    return atRest(driver);
}

inline bool saved(const Driver&, const std::string&)
{
    return savedMessageShown();
}

inline void readSaved(Driver& driver)
{
    confirmEditorMessage(driver);
    untilAtRest(driver);
}

} // namespace journey

inline const std::vector<JourneyStep>& journeySteps()
{
    using namespace journey;
    static const std::vector<JourneyStep> all = {
        {"start", true,
         [](Driver& driver, const JourneyKind& kind) {
             if (!kind.highColour) chooseHighResolution(driver);
         },
         [](const Driver& driver, const std::string&) { return browserShown(driver); }, nullptr},
        {"open", false,
         [](Driver& driver, const JourneyKind&) {
             tapItem(driver, 0);
             ASSERT_EQ(fileForm()->GetTitleText().ToUtf8(), "/Media/Images");
             tapItem(driver, 0);
         },
         changed, nullptr},
        {"brighten by the slider", false,
         [](Driver& driver, const JourneyKind&) { dragSlider(driver, 30); }, changed, nullptr},
        {"desaturate by the slider", false,
         [](Driver& driver, const JourneyKind&) {
             // Brightness, gamma, contrast, saturation.
             for (int i = 0; i < 3; ++i) tapControl(driver, "IDC_BUTTON1");
             dragSlider(driver, -40);
         },
         changed, nullptr},
        {"crop", false, crop, changed, nullptr},
        {"blur", false, menu({"IDS_STD_NONREVERSIBLE", "IDS_STD_BLURGAUSS"}), changed, nullptr},
        {"turn left", false, menu({"IDS_STD_REVERSIBLE", "IDS_STD_ROTATE90"}), changed, nullptr},
        {"save", false, menu({"IDS_STD_FILE", "IDS_STD_SAVE"}), saved, readSaved},
        {"start again and resume", true,
         [](Driver& driver, const JourneyKind&) {
             if (browserShown(driver)) openEmptyEditor(driver);
             resumeAsked(driver);
         },
         rested, nullptr},
        {"undo", false, menu({"IDS_STD_NONREVERSIBLE", "IDS_STD_UNDO"}), changed, nullptr},
        {"undo again", false, menu({"IDS_STD_NONREVERSIBLE", "IDS_STD_UNDO"}), changed, nullptr},
        {"save again", false, menu({"IDS_STD_FILE", "IDS_STD_SAVE"}), saved, readSaved},
    };
    return all;
}

inline int journeyStepCount()
{
    return int(journeySteps().size());
}

// Runs the journey on the driver's folders, whose pictures hold the one picture to edit; true
// when it ran to its end. A program asked to end (a termination signal) ends the journey: its
// run stops at once, in order, and no run follows.
inline bool runJourney(Driver& driver, const JourneyKind& kind, const JourneyHooks& hooks)
{
    const std::vector<JourneyStep>& steps = journeySteps();
    bool ended = false;
    for (int j = 0; j < journeyStepCount() && !ended;) {
        hooks.before(j);
        // A new process: the settings are what the registry gives.
        resetSettings();
        LuFileForm::mStaticShowModeHint = false;
        const Osp::Base::result r = driver.Run(Verbelo::CreateInstance, [&] {
            ASSERT_TRUE(
                driver.WaitUntil([&] { return browserShown(driver) || editorShown(driver); }));
            driver.Settle();
            if (kind.landscape) {
                driver.TurnDevice();
                driver.Settle();
            }
            do {
                const JourneyStep& step = steps[std::size_t(j)];
                SCOPED_TRACE(step.name);
                if (!step.startsRun) hooks.before(j);
                const std::string before = describe(LuStdForm::mStaticStdSettings);
                step.act(driver, kind);
                if (testing::Test::HasFatalFailure()) return;
                hooks.started(j);
                ASSERT_TRUE(driver.WaitUntil(
                    [&] { return driver.QuitRequested() || step.over(driver, before); }, 30000));
                if (driver.QuitRequested()) {
                    ended = true;
                    return;
                }
                if (step.after) step.after(driver);
                if (testing::Test::HasFatalFailure()) return;
                hooks.done(j);
            } while (++j < journeyStepCount() && !steps[std::size_t(j)].startsRun);
        });
        EXPECT_EQ(r, Osp::Base::E_SUCCESS);
        if (testing::Test::HasFatalFailure()) return false;
    }
    return !ended;
}
