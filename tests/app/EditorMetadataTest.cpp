// A person opens a real photo in the editor, changes it and saves it: the saved file keeps the
// photo's capture date, camera, colour profile and XMP, says it stands upright at the size
// saved, and holds no thumbnail of the picture before the edit.
#include "EditorSteps.h"

#include "imaging/Bitmaps.h"
#include "support/JpegFacts.h"
#include "support/TestData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using EditorMetadata = ProgramTest;

// The editor opens no picture of more pixels than its largest working picture holds.
bool opensInTheEditor(const JpegFacts& f)
{
    return std::int64_t(f.width) * f.height <= LuFunctions::maxBmpPixCount;
}

} // namespace

TEST_F(EditorMetadata, ASavedPhotoKeepsTheMetadataOfItsFile)
{
    REQUIRE_TESTDATA();
    // Every photo and every orientation file, in both pixel formats by turns.
    struct Row
    {
        std::string photo;
        bool highColour;
    };
    std::vector<Row> rows;
    for (const char* folder : {"photos", "exif-orientation"})
        for (const std::string& file : TestData::FilesIn(folder))
            if (file.ends_with(".jpg") && opensInTheEditor(JpegFactsOf(file)))
                rows.push_back({file, rows.size() % 2 == 0});
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.photo + (row.highColour ? " ARGB8888" : " RGB565"));
        resetSettings();
        Driver driver;
        const std::string& original = row.photo;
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
        ASSERT_TRUE(saved.read);
        if (before.exif) ExpectKeptFrom(saved, before);
        // Saved upright, as the editor showed it.
        const bool turned = before.orientation >= 5;
        EXPECT_EQ(saved.width < saved.height,
                  turned ? before.width > before.height : before.width < before.height);
    }
}
