// A person's whole edit across a restart, in both pixel formats and with the device turned:
// each picture the editor saves is, decoded, bit for bit what verbelo-cli saves for the edit
// the editor had stored at that moment, read from a record file.
#include "JourneySteps.h"

#include <filesystem>
#include <map>
#include <set>

using namespace Osp;
using LuFunctions::LuStdSettings;
namespace fs = std::filesystem;

namespace {

// The RGB565 kind is also the one that crops by zooming in, so both ways of cropping are covered
// without a further run. Each name ends up in a test name, so it has to be unique and made of
// letters and digits.
const JourneyKind KINDS[] = {
    {"Argb8888Portrait", true, false, true},
    {"Rgb565Portrait", false, false, false},
    {"Argb8888Landscape", true, true, true},
};

class Journey : public ProgramTest, public testing::WithParamInterface<JourneyKind>
{};

} // namespace

TEST_P(Journey, EverySavedPictureIsTheToolsPictureOfTheStoredEdit)
{
    const JourneyKind& kind = GetParam();
    Driver driver;
    const std::string photo = driver.PicturesDir() + "/photo.jpg";
    writeDetailedPicture(photo, 643, 481);
    std::map<std::string, LuStdSettings> savedWith; // picture name: the edit stored then
    JourneyHooks hooks;
    hooks.done = [&](int j) {
        // Step 1 is the opening of the picture, the first step after which there is an editor to
        // measure.
        if (j == 1) {
            const bool landscape = editor()->GetWidth() > editor()->GetHeight();
            EXPECT_EQ(landscape, kind.landscape) << "the editor's orientation";
        }
        // This runs after each step but keeps a name only the first time it is seen, so the record
        // is the one in force when the file appeared: step 7 for the first save, step 11 for the
        // second. Without the check, the undo steps would overwrite the first save's record.
        for (const fs::directory_entry& e : fs::directory_iterator(driver.PicturesDir()))
            if (e.path().filename() != "photo.jpg" && !savedWith.contains(e.path().filename()))
                savedWith[e.path().filename()] = LuStdForm::mStaticStdSettings;
    };
    runJourney(driver, kind, hooks);
    if (HasFatalFailure()) return;

    // Checked before the lookups below, since at() throws on a name that is not there.
    ASSERT_EQ(savedWith.size(), 2u);
    const LuStdSettings first = savedWith.at("photo (1).jpg");
    const LuStdSettings second = savedWith.at("photo (2).jpg");
    const auto format = kind.highColour ? Graphics::BITMAP_PIXEL_FORMAT_ARGB8888
                                        : Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    EXPECT_EQ(first.mPixelFormat, format);
    // The slider was dragged 30 to the right for brightness and 40 to the left for saturation, so
    // the two values lie on opposite sides of 100.
    EXPECT_GT(first.mBrightness, 100);
    EXPECT_LT(first.mSaturation, 100);
    EXPECT_EQ(first.mFlipRotate, 8) << "turned left";
    EXPECT_EQ(first.mNonReversible.GetCount(), 2) << "the crop and the blur";
    // Two undo steps lie between the saves, so taking the newest operation off the first record
    // twice has to give the second.
    EXPECT_EQ(describe(second), describe(withoutNewest(withoutNewest(first))));
    EXPECT_EQ(describeStored(driver), describe(second));

    for (const auto& [name, record] : savedWith) {
        SCOPED_TRACE(name);
        // The file is decoded to ARGB8888 for the RGB565 kind too, whatever format the edit was
        // made in.
        const std::unique_ptr<Graphics::Bitmap> saved(
            LuFunctions::getBmpFrom(Base::String(("/Media/Images/" + name).c_str()),
                                    Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        const std::unique_ptr<Graphics::Bitmap> tool = cliSavedPicture(driver, photo, record);
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(tool, nullptr);
        expectSamePicture(*tool, *saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Journey, testing::ValuesIn(KINDS),
                         [](const testing::TestParamInfo<JourneyKind>& info) {
                             return std::string(info.param.name);
                         });
