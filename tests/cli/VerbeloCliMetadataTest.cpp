// verbelo-cli keeps each real photo's metadata in the JPEG it saves, fitted to the saved
// picture, or leaves all of it out when asked; a damaged EXIF block is never carried over.
#include "ToolSteps.h"
#include "support/JpegFacts.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tool's exit status (-1 when it did not end by itself) and its standard error.
int runTool(const std::vector<std::string>& args, std::string& err)
{
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess process;
    process.start(QString::fromStdString(toolPath()), list);
    if (!process.waitForStarted(10000) || !process.waitForFinished(240000)) return -1;
    err = process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::string> realPhotos()
{
    std::vector<std::string> photos = TestData::FilesIn("photos");
    for (const std::string& file : TestData::FilesIn("exif-orientation"))
        if (fs::path(file).extension() == ".jpg") photos.push_back(file);
    return photos;
}

} // namespace

TEST(VerbeloCliMetadata, ASavedPhotoKeepsItsOriginalsMetadataFittedToTheSavedPicture)
{
    REQUIRE_TESTDATA();
    ASSERT_TRUE(fs::exists(toolPath())) << toolPath();
    const std::vector<std::string> photos = realPhotos();
    ASSERT_FALSE(photos.empty());
    const TempDir dir;
    // The photo with every part: an EXIF block with a thumbnail, XMP and a colour profile.
    const std::string richest = TestData::Path("photos/ColorfulCups-2560x1600.jpg");
    const struct
    {
        const char* what;
        std::vector<std::string> args;
        bool keeps;
        bool one; // only the richest photo, saved under exactly its name
    } runs[] = {
        // A quarter turn gives every photo a size other than its EXIF block says.
        {"argb8888, turned", {"--brightness", "120", "--flip-rotate", "4"}, true, false},
        {"rgb565", {"--format", "rgb565", "--saturation", "60"}, true, false},
        {"--strip-metadata", {"--strip-metadata"}, false, false},
        {"--output", {"--contrast", "130", "--flip-rotate", "8"}, true, true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        const std::string folder = dir.file(run.what);
        fs::create_directory(folder);
        std::vector<std::string> args = run.args;
        args.push_back("--no-limits"); // the largest photo is beyond the editor's limits
        const std::vector<std::string> pictures = run.one ? std::vector{richest} : photos;
        if (run.one)
            args.insert(args.end(),
                        {"--output", folder + "/" + fs::path(richest).filename().string()});
        else
            args.insert(args.end(), {"--output-dir", folder});
        args.insert(args.end(), pictures.begin(), pictures.end());
        std::string err;
        ASSERT_EQ(runTool(args, err), 0) << err;
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            const JpegFacts original = JpegFactsOf(picture);
            const JpegFacts saved =
                JpegFactsOf(folder + "/" + fs::path(picture).filename().string());
            ASSERT_TRUE(saved.read);
            if (run.keeps)
                ExpectKeptFrom(saved, original);
            else
                ExpectNoMetadata(saved);
        }
    }
}

// Both files of the damaged set that hold an EXIF block libexif reads nothing from: a wrong
// TIFF number, and an IFD without entries.
TEST(VerbeloCliMetadata, APhotoWithADamagedExifBlockSavesWithoutOne)
{
    REQUIRE_TESTDATA();
    const TempDir dir;
    for (const char* name :
         {"8e5e74dbf9b68a322fbb9512db837329.jpg", "fd44dc63fa7bdd12ee34fc602231ef02.jpg"}) {
        SCOPED_TRACE(name);
        const std::string picture = TestData::Path(std::string("corrupt/jpg/") + name);
        ASSERT_TRUE(JpegFactsOf(picture).exif) << "the block is there to be left out";
        const std::string out = dir.file(name);
        std::string err;
        ASSERT_EQ(runTool({"--no-limits", "--output", out, picture}, err), 0) << err;
        EXPECT_NE(err.find("warning: damaged picture"), std::string::npos) << err;
        const JpegFacts saved = JpegFactsOf(out);
        EXPECT_TRUE(saved.read);
        ExpectNoMetadata(saved);
    }
}
