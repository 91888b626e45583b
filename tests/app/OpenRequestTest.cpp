// Pictures dropped on the window: one inside the picture folders goes to the editor as a pick
// does; a picture the editor cannot open, or a file outside the folders, gets a note.
#include "BrowserSteps.h"

#include "imaging/Files.h"
#include "platform/desktop/DesktopWindow.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace Osp;

namespace {

void drop(Driver& driver, const std::string& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // Qt hands a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(driver.GetWindow(), &enter);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(driver.GetWindow(), &event);
    driver.Settle();
}

using OpenRequest = ProgramTest;

} // namespace

TEST_F(OpenRequest, ADroppedPictureGoesToTheEditorAndOthersGetANote)
{
    LuFileForm::mStaticShowModeHint = false;
    Driver driver;
    TempDir outside;
    writePicture(driver.PicturesDir() + "/photo.jpg", 64, 48);
    writePicture(driver.PicturesDir() + "/drawing.png", 64, 48, "PNG");
    writePicture(outside.file("elsewhere.jpg"), 64, 48);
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
                      for (const Case& c :
                           {Case{driver.PicturesDir() + "/drawing.png", "IDS_FILE_UNSUPPORTED_IMG"},
                            Case{outside.file("elsewhere.jpg"), "IDS_FILE_OUTSIDE_FOLDERS"}}) {
                          SCOPED_TRACE(c.file);
                          drop(driver, c.file);
                          ASSERT_TRUE(popupShown());
                          EXPECT_EQ(fileForm()->getPopup()->GetTitleText(),
                                    LuFunctions::getResStr("IDS_INFO"));
                          EXPECT_TRUE(RecordingVerbelo::requests.empty());
                          ASSERT_TRUE(driver.WaitUntil([] { return !popupShown(); }, 6000));
                      }
                      drop(driver, driver.PicturesDir() + "/photo.jpg");
                      ASSERT_GE(RecordingVerbelo::requests.size(), 1u);
                      EXPECT_EQ(RecordingVerbelo::requests[0],
                                (std::vector<std::string>{"fileForm", "IDF_LUSTDFORM",
                                                          "/Media/Images/photo.jpg"}));
                  }),
              Base::E_SUCCESS);
}
