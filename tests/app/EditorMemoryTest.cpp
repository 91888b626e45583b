// The editor with little memory: the platform's bitmap byte limit walks through the sizes of
// everything the editor makes (toggler images, wait frames, the picture, its display copy, the
// overlay, the screen cache), so every allocation is refused at least once. Each time the
// editor either is not built (the browser stays usable), says it has no memory, or shows the
// picture; nothing hangs, and the sanitizer runs check that nothing leaks.
#include "BrowserSteps.h"
#include "EditorSteps.h"

using namespace Osp;
using Graphics::Bitmap;

namespace {

using EditorMemory = ProgramTest;

// Restores the platform's limit however the test ends.
struct Limit
{
    explicit Limit(std::int64_t bytes) { Bitmap::SetByteLimit(bytes); }
    ~Limit() { Bitmap::SetByteLimit(Bitmap::DEFAULT_BYTE_LIMIT); }
};

} // namespace

TEST_F(EditorMemory, EveryAllocationRefusedOnceLeavesAUsableProgram)
{
    // The picture is 60 x 40 (9 600 bytes as ARGB8888); a toggler image 40 x 44 (7 040), a wait
    // frame 64 x 40 (10 240), the overlay 128 x 48 (24 576), the screen 240 x 400 (384 000).
    for (const std::int64_t bytes : {4000, 7100, 9000, 9700, 10300, 24000, 25000, 380000, 400000}) {
        SCOPED_TRACE(bytes);
        resetSettings();
        Driver driver;
        writePicture(driver.PicturesDir() + "/small.jpg", 60, 40);
        runFromBrowser(driver, [&] {
            tapItem(driver, 0);
            ASSERT_TRUE(waitForIcons(driver));
            const Limit limit(bytes);
            tapItem(driver, 0);
            driver.Settle();
            if (browserShown(driver)) return; // the editor could not be built
            ASSERT_TRUE(driver.WaitUntil([] { return editor() && !editor()->isBusy(); }));
            driver.Settle();
            if (editorPopupShown()) confirmEditorMessage(driver);
            if (editor()->getDisplayBmp()) {
                tapControl(driver, "IDC_BUTTON3"); // brighter
                ASSERT_TRUE(driver.WaitUntil([] { return !editor()->isBusy(); }));
                driver.Settle();
                if (editorPopupShown()) confirmEditorMessage(driver);
            } else {
                expectNoPicture(*editor());
            }
            driver.Softkey(0); // Load: the editor is still usable
            EXPECT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
        });
    }
}
