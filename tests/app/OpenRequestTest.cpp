// Pictures dropped on the window: one inside the picture folders goes to the editor as a pick
// does; a picture the editor cannot open, or a file outside the folders, gets a note.
#include "BrowserSteps.h"
#include "EditorSteps.h"

#include "imaging/Files.h"
#include "platform/desktop/DesktopWindow.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <filesystem>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace Osp;

namespace {

using OpenRequest = ProgramTest;

} // namespace

TEST_F(OpenRequest, ADroppedPictureGoesToTheEditorAndOthersGetANote)
{
    LuFileForm::mStaticShowModeHint = false;
    Driver driver;
    // A temporary folder of its own, apart from the driver's picture folder, so a file in it
    // counts as outside.
    TempDir outside;
    writePicture(driver.PicturesDir() + "/photo.jpg", 64, 48);
    writePicture(driver.PicturesDir() + "/drawing.png", 64, 48, "PNG");
    writePicture(outside.file("elsewhere.jpg"), 64, 48);
    // The list is static, so requests left by an earlier test would otherwise be counted here.
    RecordingVerbelo::requests.clear();
    EXPECT_EQ(driver.Run(
                  RecordingVerbelo::Create,
                  [&] {
                      ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                      struct Case
                      {
                          std::string file;
                          const char* noteKey;
                      };
                      // The first file is inside the picture folders but of a kind the editor does
                      // not take; the second is a JPEG like the one that opens, and only its place
                      // is wrong. Each has its own note text.
                      for (const Case& c :
                           {Case{driver.PicturesDir() + "/drawing.png", "IDS_FILE_UNSUPPORTED_IMG"},
                            Case{outside.file("elsewhere.jpg"), "IDS_FILE_OUTSIDE_FOLDERS"}}) {
                          SCOPED_TRACE(c.file);
                          drop(driver, c.file);
                          ASSERT_TRUE(popupShown());
                          EXPECT_EQ(fileForm()->getPopup()->GetTitleText(),
                                    LuFunctions::getResStr("IDS_INFO"));
                          // The note stands in place of the form change: nothing has been asked of
                          // the frame by either drop.
                          EXPECT_TRUE(RecordingVerbelo::requests.empty());
                          // The note goes away without a tap. Waiting for that keeps the next case
                          // from taking this note for its own.
                          ASSERT_TRUE(driver.WaitUntil([] { return !popupShown(); }, 6000));
                      }
                      drop(driver, driver.PicturesDir() + "/photo.jpg");
                      ASSERT_GE(RecordingVerbelo::requests.size(), 1u);
                      // The request carries the path as the program sees it, under /Media/Images,
                      // and not the desktop path that was dropped.
                      EXPECT_EQ(RecordingVerbelo::requests[0],
                                (std::vector<std::string>{"fileForm", "IDF_LUSTDFORM",
                                                          "/Media/Images/photo.jpg"}));
                  }),
              Base::E_SUCCESS);
}

TEST_F(OpenRequest, EveryDamagedPictureDroppedOnTheEditorLeavesItUsable)
{
    REQUIRE_TESTDATA();
    LuFileForm::mStaticShowModeHint = false;
    Driver driver;
    const std::vector<std::string> damaged = TestData::FilesIn("corrupt/jpg");
    // The copies are named d0.jpg, d1.jpg and so on by their index, which the drop loop below uses
    // to build the same paths again.
    for (std::size_t i = 0; i < damaged.size(); ++i)
        std::filesystem::copy_file(damaged[i],
                                   driver.PicturesDir() + "/d" + std::to_string(i) + ".jpg");
    writePicture(driver.PicturesDir() + "/good.jpg", 64, 48);
    // Whatever a drop shows is closed at once: the sweep is about the editor surviving.
    const auto closePopups = [] {
        // A drop may bring up a popup on the browser or on the editor, so both are looked at; the
        // editor is null until a picture has led there. The popup is told to hide at its next
        // draw, so no button is pressed and no answer is given.
        for (const LuMultiPopup* popup :
             {fileForm()->getPopup(), editor() ? editor()->getPopup() : nullptr})
            if (popup && popup->GetShowState()) const_cast<LuMultiPopup*>(popup)->hideOnNextDraw();
    };
    EXPECT_EQ(
        driver.Run(Verbelo::CreateInstance,
                   [&] {
                       ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                       for (std::size_t i = 0; i < damaged.size(); ++i) {
                           SCOPED_TRACE(damaged[i]);
                           drop(driver, driver.PicturesDir() + "/d" + std::to_string(i) + ".jpg");
                           // Passes at once when the drop left no editor, and otherwise waits
                           // until the editor has finished with the file. Settling comes next, so
                           // that a popup raised by the result is up before closePopups looks for
                           // it.
                           ASSERT_TRUE(
                               driver.WaitUntil([] { return !editor() || !editor()->isBusy(); }));
                           driver.Settle();
                           closePopups();
                       }
                       // The sound picture comes last, after the whole sweep, to show that the
                       // editor still loads one.
                       drop(driver, driver.PicturesDir() + "/good.jpg");
                       // A damaged file that still decodes is on the screen: the editor asks
                       // before it loads another.
                       driver.Settle();
                       // Whether the question comes up depends on what the last damaged file left
                       // on the screen, so it is answered only if it is there.
                       if (editorPopupShown()) {
                           ASSERT_TRUE(tapEditorPopupButton(
                               driver, LuFunctions::getResStr("IDS_STD_LOAD")));
                       }
                       ASSERT_TRUE(driver.WaitUntil(editorAtRest))
                           << "busy " << (editor() && editor()->isBusy()) << ", popup "
                           << (editorPopupShown() ? editorPopupText() : "none");
                       // good.jpg was written 64 pixels wide, so this tells that it is the picture
                       // now loaded.
                       EXPECT_EQ(editor()->getOrgBmp()->GetWidth(), 64);
                   }),
        Base::E_SUCCESS);
}
