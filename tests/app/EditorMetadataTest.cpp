// A person opens a real photo in the editor, changes it and saves it: the saved file keeps the
// photo's capture date, camera, colour profile and XMP, says it stands upright at the size
// saved, and holds no thumbnail of the picture before the edit.
#include "EditorSteps.h"

#include "support/JpegFacts.h"
#include "support/TestData.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using EditorMetadata = ProgramTest;

} // namespace

TEST_F(EditorMetadata, ASavedPhotoKeepsTheMetadataOfItsFile)
{
    REQUIRE_TESTDATA();
    const struct
    {
        const char* photo;
        bool highColour;
        bool portrait; // as the editor shows it
    } rows[] = {
        {"photos/ColorfulCups-2560x1600.jpg", true, false}, // a thumbnail, XMP, a profile
        {"exif-orientation/Portrait_6.jpg", false, true},   // stored on its side
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.photo);
        resetSettings();
        Driver driver;
        const std::string original = TestData::Path(row.photo);
        fs::copy_file(original, driver.PicturesDir() + "/photo.jpg");
        runFromBrowser(driver, [&] {
            if (!row.highColour) chooseHighResolution(driver);
            openPicture(driver);
            tapControl(driver, "IDC_BUTTON3"); // brightness + 1
            ASSERT_TRUE(driver.WaitUntil(editorAtRest));
            chooseFromEditorMenu(driver, {"IDS_STD_FILE", "IDS_STD_SAVE"});
            ASSERT_TRUE(driver.WaitUntil([] { return editorPopupShown() && editorAtRest(); }));
            EXPECT_EQ(editorPopupText(), "/Media/Images/photo (1).jpg");
            confirmEditorMessage(driver);
        });
        const JpegFacts before = JpegFactsOf(original);
        const JpegFacts saved = JpegFactsOf(driver.PicturesDir() + "/photo (1).jpg");
        ASSERT_TRUE(before.exif);
        ASSERT_TRUE(saved.read);
        ExpectKeptFrom(saved, before);
        EXPECT_EQ(saved.width < saved.height, row.portrait);
    }
}
