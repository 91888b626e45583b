// The slider as a person meets it on the editor: where its knob stands for a value, and what a
// drag of the knob does to the picture's brightness.
#include "BrowserSteps.h"
#include "EditorSteps.h"

#include "widgets/LuSlider.h"

using namespace Osp;

namespace {

using EditorSlider = ProgramTest;

// True when the screen shows the knob's fill colour at logical x on the slider's middle row.
bool knobAt(const Driver& driver, int x)
{
    const QImage image = screen(driver);
    const Graphics::Rectangle s = editor()->getSlider()->GetBounds();
    const QRgb p = image.pixel(x, s.y + s.height / 2);
    const Graphics::Color knob = LuSlider::mSlideColor;
    return qRed(p) == knob.GetRed() && qGreen(p) == knob.GetGreen() && qBlue(p) == knob.GetBlue();
}

} // namespace

TEST_F(EditorSlider, TheKnobStandsForTheValueAndADragSetsTheBrightness)
{
    Driver driver;
    writePicture(driver.PicturesDir() + "/photo.jpg", 61, 43);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        ASSERT_EQ(editor()->getSlider()->getVal(), 100);
        // Value 100 of 0..200 on the 145-pixel slider at x 63: the knob covers x 125..144,
        // its border of 3 pixels inside that.
        EXPECT_FALSE(knobAt(driver, 124));
        for (int x : {129, 134, 140}) EXPECT_TRUE(knobAt(driver, x)) << x;
        EXPECT_FALSE(knobAt(driver, 145));

        const Graphics::Rectangle s = editor()->getSlider()->GetBounds();
        driver.PressMoveRelease(Graphics::Point(135, s.y + s.height / 2),
                                Graphics::Point(150, s.y + s.height / 2));
        ASSERT_TRUE(driver.WaitUntil(editorAtRest));
        // x 150 is 87 pixels into the slider: 87 x 200 / 145 = 120.
        EXPECT_EQ(editor()->getSlider()->getVal(), 120);
        EXPECT_EQ(editor()->getFilterSettings().mBrightness, 120);
        EXPECT_EQ(LuStdForm::mStaticStdSettings.mBrightness, 120) << "the stored edit follows";
    });
}
