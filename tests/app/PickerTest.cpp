// The option menu's toggles, the system picker in place of the own browser, and the camera
// item that finds no camera on the desktop.
#include "BrowserSteps.h"

#include "app/LuFormSwitcher.h"
#include "imaging/Files.h"
#include "platform/app/AppControl.h"
#include "platform/base/ArrayList.h"
#include "platform/ui/controls/OptionMenu.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace Osp;
using Base::String;

namespace {

// What the stand-in picker answers next, as the desktop's picker does after its dialog.
std::vector<const char*> answer;
std::vector<std::vector<std::string>> started; // the arguments of each start

// Takes the place of the picker dialog: it notes the arguments it was started with and sends back
// whatever `answer` holds, without showing anything. run() registers it for the length of one
// script.
class PickerStandIn : public App::AppControl::Provider
{
public:
    Base::result Start(const Base::Collection::IList* args,
                       App::IAppControlEventListener* listener) override
    {
        std::vector<std::string> strings;
        for (int i = 0; i < args->GetCount(); ++i)
            strings.push_back(static_cast<const String*>(args->GetAt(i))->ToUtf8());
        started.push_back(strings);
        // Copied at the start, so a test that refills `answer` before the event loop turns can't
        // alter a reply already on its way.
        const std::vector<const char*> reply = answer;
        // The queued connection makes the reply arrive from the event loop after Start has
        // returned, as a real dialog's would. A direct call would enter the listener while it is
        // still inside its own call to Start.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [listener, reply] {
                Base::Collection::ArrayList results;
                results.Construct(2);
                for (const char* r : reply) results.Add(new String(r));
                listener->OnAppControlCompleted(App::APPCONTROL_MEDIA, App::OPERATION_PICK,
                                                &results);
                // The list lives only inside this callback and its strings are deleted here, so
                // the listener has to take what it needs before OnAppControlCompleted returns.
                results.RemoveAll(true);
            },
            Qt::QueuedConnection);
        return Base::E_SUCCESS;
    }
};

class Picker : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // With the flag on, the browser greets the user with the mode hint, and popupShown() would
        // take that for the note these tests look for.
        LuFileForm::mStaticShowModeHint = false;
        started.clear();
        RecordingVerbelo::requests.clear();
    }
    void run(const std::function<void()>& script)
    {
        EXPECT_EQ(
            driver.Run(
                RecordingVerbelo::Create,
                [&] {
                    ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                    driver.Settle();
                    // The window's own picker is in place once the program runs.
                    const App::AppManager::Factory replaced = App::AppManager::RegisterProvider(
                        App::APPCONTROL_MEDIA, App::OPERATION_PICK, [] {
                            return std::unique_ptr<App::AppControl::Provider>(new PickerStandIn());
                        });
                    // A failed ASSERT in the script returns from the script alone, so the
                    // registration below is still undone.
                    script();
                    App::AppManager::RegisterProvider(App::APPCONTROL_MEDIA, App::OPERATION_PICK,
                                                      replaced);
                }),
            Base::E_SUCCESS);
    }
    // Finds the item by its displayed text, looked up from the resource key, and lets the program
    // settle before reporting whether the item could be chosen.
    bool choose(const char* key)
    {
        driver.OptionKey();
        const bool chosen = driver.ChooseMenuItem({LuFunctions::getResStr(key)});
        driver.Settle();
        return chosen;
    }
    Driver driver;
};

} // namespace

TEST_F(Picker, TheModeToggleChangesOnlyItsTextAndTheSharedFlag)
{
    writePicture(driver.PicturesDir() + "/a.jpg", 40, 30);
    run([&] {
        tapItem(driver, 0);
        ASSERT_TRUE(waitForIcons(driver));
        // The item names the mode it leads to: choosing HIRES clears the high colour flag, and
        // choosing HICOL afterwards sets it again.
        ASSERT_TRUE(choose("IDS_FILE_TOGGLE_TO_HIRES"));
        EXPECT_FALSE(verbelo().getUseHiCol());
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images") << "the grid is untouched";
        EXPECT_EQ(fileForm()->getLastIconIndex(), 0);
        ASSERT_TRUE(choose("IDS_FILE_TOGGLE_TO_HICOL"));
        EXPECT_TRUE(verbelo().getUseHiCol());
    });
}

TEST_F(Picker, WithTheSystemPickerTheRootsFoldersGoToThePicker)
{
    writePicture(driver.PicturesDir() + "/photo.jpg", 64, 48);
    writePicture(driver.PicturesDir() + "/drawing.png", 64, 48, "PNG");
    run([&] {
        // Enters the phone's folder first, so that the title "/" after the toggle proves a return
        // to the root.
        tapItem(driver, 0);
        ASSERT_TRUE(choose("IDS_FILE_TOGGLE_TO_SYSBROWSE"));
        EXPECT_FALSE(LuFileForm::mStaticUseOwnBrowser);
        EXPECT_EQ(fileForm()->GetTitleText(), "/") << "toggling the browser returns to the root";
        EXPECT_EQ(fileForm()->getPaths().GetCount(), 3) << "phone, card and camera stay";

        struct Case
        {
            // The first entry is the outcome word; the second, where there is one, is the picked
            // path.
            std::vector<const char*> reply;
            int switches;
            bool note;
        };
        // Both pictures exist on disk, so the PNG row gets its note for the format and not for a
        // missing file. The photo.jpg row has to stay last: it leaves the editor in front, and a
        // further tap would not find the browser.
        const Case cases[] = {
            {{"Canceled"}, 0, false},
            {{"Failed"}, 0, false},
            {{"Succeeded"}, 0, false}, // no path: no answer
            {{"Succeeded", ""}, 0, false},
            {{"Succeeded", "/Media/Images/drawing.png"}, 0, true},
            {{"Succeeded", "/Media/Images/photo.jpg"}, 1, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply.size() > 1 ? c.reply[1] : c.reply[0]);
            answer = c.reply;
            RecordingVerbelo::requests.clear();
            started.clear();
            tapItem(driver, 1); // the card's pictures
            driver.Settle();
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0], (std::vector<std::string>{"type:image", "selectionTyp:single"}));
            EXPECT_EQ(int(RecordingVerbelo::requests.size()), c.switches);
            EXPECT_EQ(popupShown(), c.note);
            // The note closes by itself. Waiting for that keeps one row's note from being counted
            // in the next.
            ASSERT_TRUE(driver.WaitUntil([] { return !popupShown(); }, 6000));
            // The picked JPEG opens in the editor; everything else leaves the browser shown.
            EXPECT_EQ(browserShown(driver), c.switches == 0);
            EXPECT_EQ(fileForm()->GetTitleText(), "/");
        }
    });
    // The flag is static and outlives the program run, so it is put back for whatever runs next in
    // this process.
    LuFileForm::mStaticUseOwnBrowser = true;
}

TEST_F(Picker, TheCameraItemSaysThereIsNoCamera)
{
    run([&] {
        // The roots are phone, card and camera in that order, so the camera is item 2 while a card
        // is present.
        tapItem(driver, 2);
        ASSERT_TRUE(popupShown());
        EXPECT_EQ(fileForm()->getPopup()->GetTitleText(), LuFunctions::getResStr("IDS_INFO"));
        EXPECT_TRUE(RecordingVerbelo::requests.empty());
        EXPECT_TRUE(driver.WaitUntil([] { return !popupShown(); }, 6000));
    });
}

TEST_F(Picker, LoadingInterruptedByTheEditorKeyResumesWhereItStopped)
{
    for (int i = 0; i < 120; ++i)
        writePicture(driver.PicturesDir() + "/p" + std::to_string(i) + ".jpg", 800, 600);
    run([&] {
        tapItem(driver, 0);
        // Three icons show that the loader is under way, while most of the 120 pictures are still
        // to come.
        ASSERT_TRUE(driver.WaitUntil([] { return fileForm()->getLastIconIndex() >= 2; }));
        driver.Softkey(1); // to the editor, which stops the loader
        driver.Settle();
        ASSERT_FALSE(browserShown(driver));
        const int reached = fileForm()->getLastIconIndex();
        // Index 119 is the last of 120 pictures; reaching it would mean nothing was interrupted
        // and the rest of the test would prove nothing.
        ASSERT_LT(reached, 119) << "the loader was stopped before the end";
        driver.Softkey(0); // the editor's Load: back to the browser
        ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
        EXPECT_EQ(RecordingVerbelo::requests.size(), 2u);
        // At least, not exactly: the loader may already have added icons by the time the browser
        // is seen.
        EXPECT_GE(fileForm()->getLastIconIndex(), reached) << "the icons that arrived stay";
        EXPECT_TRUE(waitForIcons(driver));
        EXPECT_EQ(fileForm()->getPaths().GetCount(), 120);
    });
}
