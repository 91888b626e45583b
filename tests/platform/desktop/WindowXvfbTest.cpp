// The real window on a real X server: a soft key clicked with a real X event, then a
// screenshot of the window. The test starts itself again under xvfb-run; it skips when
// xvfb-run or xdotool is missing.
#include "platform/app/Application.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "support/XvfbChild.h"
#include "support/driver/Driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <filesystem>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

// Kept for a person to look at; never written into the source tree.
const char* SCREENSHOT = "verbelo-window-screenshot.png";

class KeyApp : public App::Application, public IActionEventListener
{
public:
    static App::Application* Create() { return new KeyApp(); }
    bool OnAppInitializing(App::AppRegistry&) override
    {
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0 |
                        FORM_STYLE_SOFTKEY_1 | FORM_STYLE_OPTIONKEY);
        form->SetTitleText("Window test");
        form->SetSoftkeyText(SOFTKEY_0, "Press");
        form->SetSoftkeyText(SOFTKEY_1, "Back");
        form->SetSoftkeyActionId(SOFTKEY_0, 101);
        form->AddSoftkeyActionListener(SOFTKEY_0, *this);
        label = new Label();
        label->Construct(Graphics::Rectangle(10, 100, 220, 40), "Not pressed");
        label->SetTextColor(Graphics::Color::COLOR_WHITE);
        label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        form->AddControl(*label);
        Driver::Active().GetFrame()->AddControl(*form);
        form->RequestRedraw(true);
        return true;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override { return true; }
    void OnActionPerformed(const Control&, int id) override
    {
        pressed += id == 101;
        label->SetText("Pressed");
    }
    Label* label = nullptr;
    int pressed = 0;
};

} // namespace

TEST(WindowXvfb, SoftKeyClickedWithARealXEvent)
{
    RUN_UNDER_XVFB("WindowXvfb.*");

    Driver::Options options;
    options.scale = 2;
    Driver driver(options);
    const Base::result r = driver.Run(KeyApp::Create, [&] {
        auto& app = *static_cast<KeyApp*>(App::Application::GetInstance());
        QWidget* window = driver.GetWindow();
        ASSERT_TRUE(driver.WaitUntil([&] { return window->isVisible(); }));
        driver.WaitUntil([] { return false; }, 300); // the window manager-less server maps it
        // The left soft key, in physical pixels of the window: (40, 380) at scale 2.
        XvfbChild::Click(*window, 80, 760);
        ASSERT_TRUE(driver.WaitUntil([&] { return app.pressed == 1; }, 20000));
        driver.WaitUntil([] { return false; }, 200);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window->winId());
        EXPECT_EQ(shot.size(), QSize(480, 800));
        const QString file = QDir::temp().filePath(SCREENSHOT);
        EXPECT_TRUE(shot.save(file));
        std::printf("screenshot: %s\n", qPrintable(file));
    });
    EXPECT_EQ(r, Base::E_SUCCESS);
}
