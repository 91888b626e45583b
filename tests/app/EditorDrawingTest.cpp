// What the editor's screen shows, read back from the screen: the picture where its view puts
// it, the histogram and the size and zoom line over it, the kept screen with the wait
// animation while work runs, and the editor without some of its animation's frames.
#include "EditorViewSteps.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "support/TempDir.h"
#include "widgets/LuSlider.h"

#include <QApplication>
#include <QEvent>

#include <filesystem>

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;
namespace fs = std::filesystem;

namespace {

using EditorDrawing = ProgramTest;

const QColor ORANGE(255, 140, 0);
const QColor MAGENTA(255, 0, 255); // the histogram's background
constexpr int SOFTKEY_BAR = 40;    // the soft keys cover the bottom of the screen
const Point histogramAt(5, 5);
const Point textAt(138, 5); // right of the 128-pixel histogram and a 5-pixel gap

// The overlay's line as the editor draws it (green, style 1, size 10) over one colour.
QImage referenceText(const std::string& text, const Graphics::Dimension& size, QRgb background)
{
    Graphics::Canvas canvas;
    EXPECT_EQ(canvas.Construct(Rectangle(Point(0, 0), size)), Base::E_SUCCESS);
    canvas.SetBackgroundColor(Graphics::Color(std::uint32_t(background)));
    canvas.Clear();
    Graphics::Font font;
    EXPECT_EQ(font.Construct(Graphics::FONT_STYLE_PLAIN, 10), Base::E_SUCCESS);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Graphics::Color::COLOR_GREEN);
    canvas.DrawText(Point(0, 0), Base::String(text.c_str()));
    Graphics::BufferInfo info;
    EXPECT_EQ(canvas.Lock(info), Base::E_SUCCESS);
    const QImage image = QImage(static_cast<const uchar*>(info.pPixels), info.width, info.height,
                                info.pitch, QImage::Format_ARGB32)
                             .copy();
    canvas.Unlock();
    return image;
}

// Empty when the two agree; else the first pixel that differs, with both values.
std::string firstDifference(const QImage& shot, const Point& at, const QImage& expected)
{
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = shot.pixel(at.x + x, at.y + y) | 0xFF000000u;
            const QRgb e = expected.pixel(x, y) | 0xFF000000u;
            if (a != e)
                return "at " + std::to_string(at.x + x) + ", " + std::to_string(at.y + y) +
                       ": screen " + QColor(a).name().toStdString() + ", expected " +
                       QColor(e).name().toStdString();
        }
    return "";
}

// The screen as it is when the worker's answer reaches the main loop, before the editor
// takes it: the busy draw has run by then, since it was asked for before the request went out
// and posted events arrive in order.
class ScreenBeforeAnswer : public QObject
{
public:
    explicit ScreenBeforeAnswer(const Driver& driver) : mDriver(driver)
    {
        qApp->installEventFilter(this);
    }
    ~ScreenBeforeAnswer() override { qApp->removeEventFilter(this); }
    bool taken() const { return !shot.isNull(); }

    QImage shot;
    bool displayAway = false; // the displayed picture was with the worker
    bool animShown = false;
    bool animPlaying = false;
    Rectangle animBounds;

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Posted user events (the worker's answers among them) have registered types.
        if (taken() || event->type() < QEvent::User || !editor() || !editor()->isBusy())
            return false;
        shot = screen(mDriver);
        displayAway = editor()->getDisplayBmp() == nullptr;
        if (const Ui::Controls::Animation* anim = waitAnimation()) {
            animShown = anim->GetShowState();
            animPlaying = anim->GetStatus() == Ui::Controls::ANIMATION_PLAYING;
            animBounds = anim->GetBounds();
        }
        return false;
    }

    const Driver& mDriver;
};

// A copy of the build's /Res without some files.
std::string resWithout(const TempDir& dir, const std::vector<std::string>& missing)
{
    const std::string res = dir.file("res");
    fs::copy(VERBELO_RES_DIR, res, fs::copy_options::recursive);
    for (const std::string& name : missing) EXPECT_TRUE(fs::remove(res + "/" + name)) << name;
    return res;
}

} // namespace

TEST_F(EditorDrawing, PictureAndOverlayAppearWhereTheViewPutsThem)
{
    struct Row
    {
        int w, h;
        bool landscape;
        Rectangle target; // where the picture lands on the screen
        std::string text;
    };
    const Row rows[] = {
        // Scale 240 / 1600 = 0.15: 1200 rows make 180, below a margin of 733 x 0.15 = 110.
        {1600, 1200, false, {0, 110, 240, 180}, "1600x1200 15%"},
        {100, 80, false, {70, 160, 100, 80}, "100x80 100%"},
        {400, 300, false, {0, 110, 240, 180}, "400x300 60%"},
        {1600, 1200, true, {40, 0, 320, 240}, "1600x1200 20%"},
        {100, 80, true, {150, 80, 100, 80}, "100x80 100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + (row.landscape ? " landscape" : " portrait"));
        resetSettings(); // each run is a new process with its own state
        // The adjustment controls would cover parts of the picture's edges.
        LuStdForm::mStaticShowOverlayControls = false;
        Driver driver;
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", row.w, row.h, ORANGE);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            if (row.landscape) {
                driver.TurnDevice();
                driver.Settle();
            }
            const QImage shot = screen(driver);
            const Rectangle& t = row.target;
            const int midX = t.x + t.width / 2, midY = t.y + t.height / 2;
            // Each edge of the target: its last pixel shows the picture, the next one black.
            struct Edge
            {
                Point inside, outside;
            };
            const Edge edges[] = {
                {{t.x, midY}, {t.x - 1, midY}},
                {{t.x + t.width - 1, midY}, {t.x + t.width, midY}},
                {{midX, t.y}, {midX, t.y - 1}},
                {{midX, t.y + t.height - 1}, {midX, t.y + t.height}},
            };
            const auto visible = [&](const Point& p) {
                return p.x >= 0 && p.y >= 0 && p.x < shot.width() &&
                       p.y < shot.height() - SOFTKEY_BAR;
            };
            for (const Edge& e : edges) {
                SCOPED_TRACE(testing::Message() << "at " << e.inside.x << ", " << e.inside.y);
                if (visible(e.inside)) {
                    EXPECT_TRUE(isColour(shot.pixel(e.inside.x, e.inside.y), ORANGE));
                }
                if (visible(e.outside)) {
                    EXPECT_TRUE(isBlack(shot.pixel(e.outside.x, e.outside.y)));
                }
            }

            // The histogram's white frame covers 128 x 48 pixels from (5, 5), no more.
            const QRgb white = qRgb(255, 255, 255);
            for (const Point& corner : {Point(5, 5), Point(132, 5), Point(5, 52), Point(132, 52)})
                EXPECT_EQ(shot.pixel(corner.x, corner.y), white) << corner.x << ", " << corner.y;
            for (const Point& beyond : {Point(4, 5), Point(133, 5), Point(5, 53), Point(5, 4)})
                EXPECT_NE(shot.pixel(beyond.x, beyond.y), white) << beyond.x << ", " << beyond.y;

            // The line of text, drawn the same way over the same background.
            const Graphics::Dimension box(std::min(shot.width() - textAt.x, 200), 20);
            const QRgb background = shot.pixel(textAt.x + box.width - 1, textAt.y + box.height - 1);
            const QImage expected = referenceText(row.text, box, background);
            EXPECT_EQ(firstDifference(shot, textAt, expected), "");
            int textPixels = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    textPixels +=
                        (expected.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u);
            EXPECT_GT(textPixels, 20);
        });
    }
}

TEST_F(EditorDrawing, OverlayOffLeavesTheBarePicture)
{
    LuStdForm::mStaticShowOverlayInfos = false;
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 100, 80, ORANGE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const QImage shot = screen(driver);
        EXPECT_TRUE(isBlack(shot.pixel(histogramAt.x, histogramAt.y)));
        for (int x = textAt.x; x < textAt.x + 100; ++x)
            EXPECT_TRUE(isBlack(shot.pixel(x, textAt.y + 5))) << x;
        EXPECT_TRUE(isColour(shot.pixel(120, 200), ORANGE));
    });
}

TEST_F(EditorDrawing, WhileWorkRunsTheKeptScreenShowsWithTheWaitAnimationInTheCentre)
{
    // At the product's scale of 2 too, and after a change of scale at run time.
    struct Row
    {
        int scale;
        int scaleStep;
    };
    for (const Row& row : {Row{1, 0}, Row{2, 0}, Row{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << row.scale << " step " << row.scaleStep);
        Driver::Options options;
        options.scale = row.scale;
        resetSettings(); // each run is a new process with its own state
        Driver driver(options);
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 1800, 1350, ORANGE);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            if (row.scaleStep != 0) {
                driver.ScaleBy(row.scaleStep);
                driver.Settle();
            }
            // Automatic levels: the displayed picture goes to the worker.
            const ScreenBeforeAnswer busy(driver);
            tapControl(driver, "IDC_BUTTON6");
            ASSERT_TRUE(driver.WaitUntil([&] { return busy.taken(); }));
            EXPECT_TRUE(busy.displayAway) << "what shows is the kept screen";
            EXPECT_TRUE(busy.animShown);
            EXPECT_TRUE(busy.animPlaying);
            EXPECT_EQ(busy.animBounds, Rectangle(88, 180, 64, 40));
            const QImage& shot = busy.shot;
            EXPECT_TRUE(isColour(shot.pixel(20, 150), ORANGE));
            EXPECT_TRUE(isColour(shot.pixel(220, 250), ORANGE));
            EXPECT_TRUE(isBlack(shot.pixel(120, 100)));
            EXPECT_TRUE(isColour(shot.pixel(20, 15), MAGENTA)) << "the overlay over it";
            int drawnOver = 0;
            for (int y = 180; y < 220; ++y)
                for (int x = 88; x < 152; ++x) drawnOver += !isColour(shot.pixel(x, y), ORANGE);
            EXPECT_GT(drawnOver, 0) << "the animation's frame over the picture";

            const Ui::Controls::Animation* anim = waitAnimation();
            ASSERT_NE(anim, nullptr);
            ASSERT_TRUE(driver.WaitUntil([] { return !editor()->isBusy(); }, 30000));
            ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
            EXPECT_FALSE(anim->GetShowState());
            EXPECT_EQ(anim->GetStatus(), Ui::Controls::ANIMATION_STOPPED);
        });
    }
}

TEST_F(EditorDrawing, BusyOnTwiceOrOffTwiceLeavesOneConsistentState)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 320, 240, ORANGE);
    runFromBrowser(driver, [&] {
        openPicture(driver);
        const Ui::Control* controls[] = {editor()->getSlider(),
                                         editor()->GetControl("IDC_BUTTON1"),
                                         editor()->GetControl("IDC_BUTTON2"),
                                         editor()->GetControl("IDC_BUTTON3"),
                                         editor()->GetControl("IDC_BUTTON4"),
                                         editor()->GetControl("IDC_BUTTON5"),
                                         editor()->GetControl("IDC_BUTTON6"),
                                         editor()->GetControl("IDC_BUTTON7")};
        const Ui::Controls::Animation* anim = waitAnimation();
        ASSERT_NE(anim, nullptr);
        for (bool on : {true, false}) {
            SCOPED_TRACE(on ? "on" : "off");
            editor()->toggleProgress(on);
            editor()->toggleProgress(on);
            driver.Settle();
            EXPECT_EQ(editor()->isBusy(), on);
            EXPECT_EQ(editor()->IsSoftkeyEnabled(Ui::Controls::SOFTKEY_0), !on);
            EXPECT_EQ(editor()->IsSoftkeyEnabled(Ui::Controls::SOFTKEY_1), !on);
            for (const Ui::Control* c : controls) {
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->IsEnabled(), !on);
            }
            EXPECT_EQ(anim->GetShowState(), on);
            EXPECT_EQ(anim->GetStatus(),
                      on ? Ui::Controls::ANIMATION_PLAYING : Ui::Controls::ANIMATION_STOPPED);
        }
        // The controls answer again afterwards.
        const Rectangle before = drawnView();
        tapOneHundredPercentButton(driver);
        EXPECT_NE(drawnView(), before);
    });
}

TEST_F(EditorDrawing, MissingWaitFramesShortenTheAnimationAndTheEditorStillOpens)
{
    struct Row
    {
        std::vector<std::string> missing;
        int lastFrame; // the highest frame index the animation reaches
    };
    std::vector<std::string> allFrames;
    for (int i = 0; i < 8; ++i) allFrames.push_back("WQwacl" + std::to_string(i) + ".png");
    const Row rows[] = {
        {{}, 7},
        {{"WQwacl3.png"}, 2},
        {{"WQwacl0.png"}, 0},
        {allFrames, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.missing.size() << " missing");
        TempDir dir;
        Driver::Options options;
        options.resDir = resWithout(dir, row.missing);
        resetSettings(); // each run is a new process with its own state
        Driver driver(options);
        writeSolidPicture(driver.PicturesDir() + "/picture.jpg", 320, 240, ORANGE);
        runFromBrowser(driver, [&] {
            openPicture(driver);
            const Ui::Controls::Animation* anim = waitAnimation();
            ASSERT_NE(anim, nullptr);
            EXPECT_FALSE(anim->GetShowState());
            // Two rounds of eight frames at 100 ms: every frame there is shows.
            editor()->toggleProgress(true);
            int highest = 0;
            driver.WaitUntil(
                [&] {
                    highest = std::max(highest, anim->GetCurrentFrameIndex());
                    return false;
                },
                1700);
            editor()->toggleProgress(false);
            EXPECT_EQ(highest, row.lastFrame);
        });
    }
}

TEST_F(EditorDrawing, ASecondPictureAsksWhetherToLoadItOnceTheScreenIsDrawn)
{
    Driver driver;
    writeSolidPicture(driver.PicturesDir() + "/first.jpg", 320, 240, ORANGE);
    writeSolidPicture(driver.PicturesDir() + "/second.jpg", 200, 300, QColor(0, 90, 200));
    runFromBrowser(driver, [&] {
        openPicture(driver, 0);
        const LuMultiPopup* popup = editor()->getPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->GetShowState());
        // Load goes back to the browser, in the folder it showed.
        driver.Softkey(0);
        ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
        driver.Settle();
        tapItem(driver, 1);
        ASSERT_TRUE(driver.WaitUntil([&] { return editorShown(driver) && popup->GetShowState(); }));
        EXPECT_EQ(popup->getMode(), LuMultiPopup::OK_CANCEL);
        EXPECT_EQ(popup->GetTitleText(), LuFunctions::getResStr("IDS_STD_LOADRESUME"));
        // The first picture stays until the question is answered.
        EXPECT_EQ(editor()->getDisplayBmp()->GetWidth(), 320);
    });
}
