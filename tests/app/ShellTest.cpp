// The program as it starts, remembers and switches its forms: the real Verbelo on the
// desktop host, with the real registry file in a temporary state folder.
#include "BrowserSteps.h"

#include "app/LuFormNames.h"
#include "app/LuFormSwitcher.h"
#include "forms/LuStdForm.h"
#include "imaging/Files.h"
#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/ArrayList.h"
#include "widgets/LuMultiPopup.h"

#include <filesystem>
#include <functional>

using namespace Osp;
using Base::String;

namespace {

// The file the program itself keeps its settings in, so a test can prepare it before a run and
// read it back afterwards.
std::string registryPath(const Driver& driver)
{
    return driver.StateDir() + "/registry.sqlite";
}

// Runs the program with the registry prepared by `prepare` (nothing: a first start).
void runVerbelo(Driver& driver, const std::function<void()>& script,
                const std::function<void(App::AppRegistry&)>& prepare = nullptr)
{
    // The registry object is gone at the end of this block, with its values saved, before the
    // program starts and reads the file.
    if (prepare) {
        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(registryPath(driver)), Base::E_SUCCESS);
        prepare(reg);
        ASSERT_EQ(reg.Save(), Base::E_SUCCESS);
    }
    EXPECT_EQ(driver.Run(Verbelo::CreateInstance,
                         [&] {
                             // A start that does not lead to the browser skips the script and
                             // fails here. Tests that start on another form therefore call
                             // driver.Run themselves.
                             ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                             driver.Settle();
                             script();
                         }),
              Base::E_SUCCESS);
}

// Copies the names out of the form's own list, so the result stays valid when the form loads
// another folder, and gtest can compare and print it.
std::vector<std::string> paths()
{
    std::vector<std::string> out;
    const LuFunctions::NameList& list = fileForm()->getPaths();
    for (int i = 0; i < list.GetCount(); ++i) {
        const String* s = nullptr;
        list.GetAt(i, s);
        out.push_back(s->ToUtf8());
    }
    return out;
}

// A switch request as a form would post it; null entries stay null.
void postSwitch(std::initializer_list<const char*> items)
{
    // Allocated, not local, because the event is handled only after this function has returned.
    // Nothing here touches the list once it is sent.
    auto* list = new Base::Collection::ArrayList();
    list->Construct(10);
    for (const char* item : items) list->Add(item ? new String(item) : nullptr);
    verbelo().SendUserEvent(LuFormSwitcher::FORM_SWITCH_EVENT, list);
}

struct Key
{
    const char* key;
    // Picks the overload used for the key: text when true, a number when false.
    bool isString;
};
// Serves two tests: one expects each key after a first start, the other stores each with the
// opposite type. A key missing from this table is covered by neither.
const Key ALL_KEYS[] = {
    {"verBEFOREFORM", true},
    {"verLASTFORM", true},
    {"verUSEHIGHCOLOURMODE", false},
    {"filUSEOWNBROWSER", false},
    {"filDIRPATH", true},
    {"filSHOWMODEHINT", false},
    {"filSHOWBROWSEHINT", false},
    {"stdSHOWHIDEOVERLAYINFOS", false},
    {"stdSHOWHIDECONTROLS", false},
    {"funSTDSETPATH", true},
    {"funSTDSETPIXF", false},
    {"funSTDSETWHBA", false},
    {"funSTDSETAUTO", false},
    {"funSTDSETBRIG", false},
    {"funSTDSETGAMM", false},
    {"funSTDSETCONT", false},
    {"funSTDSETSATU", false},
    {"funSTDSETNEGA", false},
    {"funSTDSETFLRO", false},
    {"funSTDSETIRRV", true},
    {"webURL", true},
};

using Shell = ProgramTest;

} // namespace

// Goes through a first start with and without a card, then opens the registry after the program
// has ended to see what it wrote on its way out.
TEST_F(Shell, FirstStartShowsTheRootOnceWithTheModeHintAndStoresEveryKey)
{
    struct Case
    {
        bool withCard;
        std::vector<std::string> paths;
    };
    for (const Case& c :
         {Case{true, {"/Media/Images", "/Storagecard/Media/Images", "filCAMERAIMGPATH"}},
          Case{false, {"/Media/Images", "filCAMERAIMGPATH"}}}) {
        SCOPED_TRACE(c.withCard ? "with a card" : "without a card");
        Driver::Options options;
        options.withCard = c.withCard;
        Driver driver(options);
        runVerbelo(driver, [&] {
            EXPECT_EQ(paths(), c.paths);
            // The index counts from 0, so three roots end at 2 and, without the card, two end at
            // 1.
            EXPECT_EQ(fileForm()->getLastIconIndex(), int(c.paths.size()) - 1);
            EXPECT_FALSE(fileForm()->isLoading());
            EXPECT_EQ(captions().front(), LuFunctions::getResStr("IDS_FILE_PHONE").ToUtf8());
            EXPECT_EQ(fileForm()->GetTitleText(), "/");
            EXPECT_FALSE(fileForm()->IsSoftkeyEnabled(Ui::Controls::SOFTKEY_0));
            EXPECT_EQ(verbelo().getBeforeForm(), LuFormNames::STD_FORM);
            ASSERT_TRUE(driver.WaitUntil(popupShown));
            EXPECT_EQ(fileForm()->getPopup()->GetTitleText(),
                      LuFunctions::getResStr("IDS_FILE_MODEHINT_TITLE"));
            answerHint(driver, false);
        });

        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(registryPath(driver)), Base::E_SUCCESS);
        for (const Key& k : ALL_KEYS) {
            int i = 0;
            String s;
            EXPECT_EQ(k.isString ? reg.Get(k.key, s) : reg.Get(k.key, i), Base::E_SUCCESS) << k.key;
        }
        String s;
        reg.Get("funSTDSETPATH", s);
        // With no edit made, the path and the operation log are stored as the names of their own
        // keys, which stand for "nothing set".
        EXPECT_EQ(s, "funSTDSETPATH");
        reg.Get("funSTDSETIRRV", s);
        EXPECT_EQ(s, "funSTDSETIRRV");
        reg.Get("webURL", s);
        EXPECT_EQ(s, "about:blank");
        // Begins at a value that is neither on nor off, so a read that delivers nothing cannot
        // pass for a stored flag.
        int hint = -1;
        reg.Get("filSHOWMODEHINT", hint);
        EXPECT_EQ(hint, 1) << "answered without the tick, the hint comes again";
    }
}

TEST_F(Shell, ATickedHintStaysAwayAfterARestart)
{
    Driver driver;
    // Both runs use one driver and so one state folder; the second start reads what the first one
    // stored.
    runVerbelo(driver, [&] { answerHint(driver, true); });
    runVerbelo(driver, [&] {
        // Gives a wrongly shown hint the time to appear; checked at once, its absence would prove
        // little.
        driver.Settle();
        EXPECT_FALSE(popupShown());
        EXPECT_FALSE(LuFileForm::mStaticShowModeHint);
    });
}

TEST_F(Shell, ARestartReopensTheFolderThatWasShown)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/trip/a.jpg", 40, 30);
    runVerbelo(driver, [&] {
        answerHint(driver, true);
        tapItem(driver, 0); // the phone's pictures
        ASSERT_EQ(fileForm()->GetTitleText(), "/Media/Images");
        // Each folder on the way has a single entry, so item 0 is the right one again.
        tapItem(driver, 0); // trip
        ASSERT_EQ(fileForm()->GetTitleText(), "/Media/Images/trip");
        ASSERT_TRUE(waitForIcons(driver));
    });
    // Nothing is tapped in this run: the folder and its one picture must come from the stored path
    // alone.
    runVerbelo(driver, [&] {
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images/trip");
        EXPECT_EQ(paths(), std::vector<std::string>{"/Media/Images/trip/a.jpg"});
        EXPECT_TRUE(waitForIcons(driver));
    });
}

TEST_F(Shell, DamagedOrHostileStoredValuesStartOnTheirDefaults)
{
    struct Case
    {
        const char* name;
        std::function<void(App::AppRegistry&)> store;
        const char* folder; // the browser's folder after the start
    };
    // Makes a store function for one text value. The inner lambda captures the bare pointers, so
    // pass string literals or other text that lives as long as the table.
    const auto str = [](const char* key, const char* value) {
        return [=](App::AppRegistry& r) { r.Add(key, String(value)); };
    };
    // Most rows fall back to the root. In the second, the two ".." climb out of Images and Media,
    // which makes the path /Res. The trailing separator is the exception: the folder is valid, so
    // it is kept and only tidied.
    const Case cases[] = {
        {"folder outside the pictures", str("filDIRPATH", "/Home"), "/"},
        {"folder escaping with ..", str("filDIRPATH", "/Media/Images/../../Res"), "/"},
        {"folder that is gone", str("filDIRPATH", "/Media/Images/gone"), "/"},
        {"trailing separator", str("filDIRPATH", "/Media/Images/"), "/Media/Images"},
        {"unknown last form", str("verLASTFORM", "bogusForm"), "/"},
        {"every key of the wrong type or range",
         [](App::AppRegistry& r) {
             // Text keys get the number 7 and number keys the text "x".
             for (const Key& k : ALL_KEYS) k.isString ? r.Add(k.key, 7) : r.Add(k.key, String("x"));
             // This key gets a number again, but one outside a flag's 0 and 1, so the range is
             // tried as well as the type.
             r.Set("filSHOWMODEHINT", 5);
         },
         "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are static members and would carry over from the row before, hiding what
        // this row's registry leads to.
        resetSettings();
        Driver driver;
        runVerbelo(
            driver,
            [&] {
                EXPECT_EQ(fileForm()->GetTitleText().ToUtf8(), c.folder);
                EXPECT_EQ(verbelo().getLastForm(), LuFormNames::FILE_FORM);
                EXPECT_TRUE(verbelo().getUseHiCol());
                EXPECT_TRUE(driver.WaitUntil(popupShown)) << "the hint's flag keeps its default";
            },
            c.store);
        // Read after the program has ended, so this is the value it wrote back, not the one the
        // row stored.
        App::AppRegistry reg;
        ASSERT_EQ(reg.Construct(registryPath(driver)), Base::E_SUCCESS);
        String last;
        EXPECT_EQ(reg.Get("verLASTFORM", last), Base::E_SUCCESS);
        EXPECT_EQ(last, "fileForm") << "a bad value is repaired on the way out";
    }
}

TEST_F(Shell, DroppedSwitchRequestsChangeNothingAndLeaveTheBrowserUsable)
{
    Driver driver;
    runVerbelo(driver, [&] {
        answerHint(driver, true);
        // A request lists the sender, the target and, for some targets, an argument. Each row
        // breaks one of these rules while the browser is the current form.
        const std::initializer_list<const char*> requests[] = {
            {"fileForm"},            // too short
            {"fileForm", nullptr},   // no target
            {"", "webForm"},         // no sender
            {"webForm", "fileForm"}, // not from the current form
            {"fileForm", "nowhere"}, // no such form
        };
        for (const auto& request : requests) {
            // A form locks itself when it posts a switch. If a dropped request left the lock on,
            // the form could not ask again, so each row expects it released.
            fileForm()->setSwitchLock(true); // as after posting
            postSwitch(request);
            driver.Settle();
            EXPECT_TRUE(browserShown(driver));
            EXPECT_FALSE(fileForm()->getSwitchLock());
            EXPECT_EQ(verbelo().getLastForm(), LuFormNames::FILE_FORM);
        }
        // Still usable: a tap walks into the phone's pictures.
        tapItem(driver, 0);
        EXPECT_EQ(fileForm()->GetTitleText(), "/Media/Images");
    });
}

TEST_F(Shell, TheEditorAsLastAndBeforeFormStartsAndAnEmptyTargetLeadsToTheBrowser)
{
    Driver driver;
    // Written by hand, since runVerbelo insists on starting in the browser and this start has to
    // end in the editor.
    App::AppRegistry reg;
    ASSERT_EQ(reg.Construct(registryPath(driver)), Base::E_SUCCESS);
    reg.Add("verBEFOREFORM", String("IDF_LUSTDFORM"));
    reg.Add("verLASTFORM", String("IDF_LUSTDFORM"));
    ASSERT_EQ(reg.Save(), Base::E_SUCCESS);
    EXPECT_EQ(driver.Run(Verbelo::CreateInstance,
                         [&] {
                             ASSERT_TRUE(driver.WaitUntil([&] {
                                 // There may be no current form yet while the program is starting,
                                 // hence the null check first.
                                 return driver.GetCurrentForm() &&
                                        driver.GetCurrentForm()->GetName() == "IDF_LUSTDFORM";
                             }));
                             // Stored as the editor's own predecessor, the editor would lead back
                             // to itself; the start puts the browser there instead.
                             EXPECT_EQ(verbelo().getBeforeForm(), LuFormNames::FILE_FORM);
                             // Unlike an empty sender, an empty target is a valid request: it
                             // leads to the browser, and the editor becomes the form before it.
                             postSwitch({"IDF_LUSTDFORM", ""});
                             driver.Settle();
                             EXPECT_TRUE(browserShown(driver));
                             EXPECT_EQ(verbelo().getBeforeForm(), LuFormNames::STD_FORM);
                         }),
              Base::E_SUCCESS);
}

TEST_F(Shell, AStoredEditTheEditorCouldNotHaveMadeIsDroppedWhole)
{
    struct Case
    {
        const char* key;
        int number;       // for int keys
        const char* text; // for string keys (null: the number is stored)
        bool kept;
    };
    // Each row spoils or changes one value of an otherwise valid record. Brightness 150 is kept
    // and 5000 is not; the two log rows likewise show one text that is refused and one that is
    // accepted.
    const Case cases[] = {
        {"funSTDSETBRIG", 150, nullptr, true},
        {"funSTDSETBRIG", 5000, nullptr, false},
        {"funSTDSETGAMM", -1, nullptr, false},
        {"funSTDSETFLRO", 7, nullptr, false},
        {"funSTDSETIRRV", 0, "0,0,-7,-7;", false},
        {"funSTDSETIRRV", 0, "10,10,50,40;0,0,-2,-2;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.text ? c.text : std::to_string(c.number)));
        resetSettings();
        Driver driver;
        LuFunctions::LuStdSettings stored;
        // The test writes no such picture, so whether the record is kept depends on its values and
        // not on the file.
        stored.mPath = "/Media/Images/a.jpg";
        runVerbelo(
            driver, [&] {},
            [&](App::AppRegistry& r) {
                // The complete record goes in first and the row's value over it; in the other
                // order the record would overwrite the value under test.
                ASSERT_TRUE(LuFunctions::settingsWrite(stored, r));
                if (c.text)
                    r.Set(c.key, String(c.text));
                else
                    r.Set(c.key, c.number);
            });
        // The path itself was valid in every row, so finding it empty shows that one bad value
        // discards the whole record, not just its own field.
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mPath.IsEmpty(), !c.kept);
    }
}

TEST_F(Shell, APictureDeletedBetweenThePickAndTheLoadGetsANoteAndTheEditorStaysUsable)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/gone.jpg", 40, 30);
    runVerbelo(driver, [&] {
        answerHint(driver, true);
        // The browser has checked the picture and posted the switch; then the file goes.
        fileForm()->setSwitchLock(true);
        postSwitch({"fileForm", "IDF_LUSTDFORM", "/Media/Images/gone.jpg"});
        // The posted switch is handled only when Settle turns the event loop, so the file
        // disappears exactly between the request and the load.
        std::filesystem::remove(driver.PicturesDir() + "/gone.jpg");
        driver.Settle();
        const auto* editor = dynamic_cast<const LuStdForm*>(driver.GetCurrentForm());
        // The cast gives null when another form is in front; the lines below need the editor.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getDisplayBmp(), nullptr);
        EXPECT_FALSE(editor->isBusy());
        ASSERT_TRUE(editor->getPopup() && editor->getPopup()->GetShowState()) << "a note says so";
        // The note has to be gone before the key is pressed, so that the press reaches the
        // editor's Load.
        driver.WaitUntil([&] { return !editor->getPopup()->GetShowState(); }, 6000);
        driver.Softkey(0); // Load
        EXPECT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
    });
}
