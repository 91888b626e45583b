// What the program's end-to-end tests share: the running Verbelo and its browser, the steps a
// person takes on them (tap an item, answer a hint), and pictures made for a test.
#pragma once

#include "app/LuFormSwitcher.h"
#include "app/Verbelo.h"
#include "forms/LuFileForm.h"
#include "forms/LuStdForm.h"
#include "forms/LuWebForm.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CheckButton.h"
#include "platform/ui/controls/Frame.h"
#include "support/driver/Driver.h"
#include "widgets/LuMultiPopup.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

// The settings as a newly started process has them: every test starts as a first start.
inline void resetSettings()
{
    LuFileForm::mStaticUseOwnBrowser = true;
    LuFileForm::mStaticCurrentDirPath = "/";
    LuFileForm::mStaticShowModeHint = true;
    LuFileForm::mStaticShowBrowseHint = true;
    LuStdForm::mStaticShowOverlayInfos = true;
    LuStdForm::mStaticShowOverlayControls = true;
    LuStdForm::mStaticStdSettings.reset();
    LuWebForm::mStaticURL = "about:blank";
}

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override { resetSettings(); }
};

// Verbelo that writes down the strings of every switch request before handling it.
class RecordingVerbelo : public Verbelo
{
public:
    static Osp::App::Application* Create() { return new RecordingVerbelo(); }
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* args) override
    {
        if (id == LuFormSwitcher::FORM_SWITCH_EVENT) {
            std::vector<std::string> strings;
            for (int i = 0; args && i < args->GetCount(); ++i) {
                const auto* s = dynamic_cast<const Osp::Base::String*>(args->GetAt(i));
                strings.push_back(s ? s->ToUtf8() : "<null>");
            }
            requests.push_back(strings);
        }
        Verbelo::OnUserEventReceivedN(id, args);
    }
    static inline std::vector<std::vector<std::string>> requests;
};

inline Verbelo& verbelo()
{
    return *static_cast<Verbelo*>(Osp::App::Application::GetInstance());
}

// The browser, whether it is shown or not.
inline LuFileForm* fileForm()
{
    Osp::Ui::Controls::Frame* frame = verbelo().getFramePtr();
    return frame ? dynamic_cast<LuFileForm*>(frame->GetControl("fileForm")) : nullptr;
}

inline bool browserShown(const Driver& driver)
{
    return driver.GetCurrentForm() && driver.GetCurrentForm() == fileForm();
}

// Verbelo on its browser, without the first start's hint, running `script`.
inline void runFromBrowser(Driver& driver, const std::function<void()>& script,
                           Osp::App::ApplicationInstanceFactory factory = Verbelo::CreateInstance)
{
    LuFileForm::mStaticShowModeHint = false;
    EXPECT_EQ(driver.Run(factory,
                         [&] {
                             ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver); }));
                             driver.Settle();
                             script();
                         }),
              Osp::Base::E_SUCCESS);
}

// Where grid item `index` shows on the screen, in logical points.
inline Osp::Graphics::Point itemCentre(int index)
{
    const LuFileForm& form = *fileForm();
    const Osp::Graphics::Rectangle client = form.GetClientAreaBounds();
    const Osp::Graphics::Rectangle grid = form.getIconList()->GetBounds();
    const Osp::Graphics::Rectangle item = form.getIconList()->GetItemBounds(index);
    return Osp::Graphics::Point(client.x + grid.x + item.x + item.width / 2,
                                client.y + grid.y + item.y + item.height / 2);
}

inline void tapItem(Driver& driver, int index)
{
    driver.Tap(itemCentre(index));
    driver.Settle();
}

// True once every item of the listing has its final icon.
inline bool waitForIcons(Driver& driver)
{
    return driver.WaitUntil([] {
        const LuFileForm* form = fileForm();
        return form && form->getLastIconIndex() + 1 == form->getPaths().GetCount();
    });
}

inline std::vector<std::string> captions()
{
    std::vector<std::string> out;
    const auto* grid = fileForm()->getIconList();
    for (int i = 0; i < grid->GetItemCount(); ++i) out.push_back(grid->GetItemTextAt(i).ToUtf8());
    return out;
}

inline bool popupShown()
{
    const LuMultiPopup* popup = fileForm()->getPopup();
    return popup && popup->GetShowState();
}

// Taps the centre of the first control of `popup` that `wanted` accepts; false when none does.
inline bool tapPopupControl(Driver& driver, const LuMultiPopup& popup,
                            const std::function<bool(const Osp::Ui::Control&)>& wanted)
{
    for (int i = 0; i < popup.GetControlCount(); ++i) {
        const Osp::Ui::Control* c = popup.GetControl(i);
        if (!c || !wanted(*c)) continue;
        const Osp::Graphics::Rectangle p = popup.GetBounds(), client = popup.GetClientAreaBounds(),
                                       b = c->GetBounds();
        driver.Tap(Osp::Graphics::Point(p.x + client.x + b.x + b.width / 2,
                                        p.y + client.y + b.y + b.height / 2));
        driver.Settle();
        return true;
    }
    return false;
}

// The browser's popup's first control of the kind, tapped at its centre.
template <class C> bool tapInPopup(Driver& driver)
{
    return tapPopupControl(driver, *fileForm()->getPopup(), [](const Osp::Ui::Control& c) {
        return dynamic_cast<const C*>(&c) != nullptr;
    });
}

// Closes the hint that is open, ticking "do not show again" first when asked.
inline void answerHint(Driver& driver, bool doNotShowAgain)
{
    ASSERT_TRUE(driver.WaitUntil(popupShown));
    if (doNotShowAgain) {
        ASSERT_TRUE(tapInPopup<Osp::Ui::Controls::CheckButton>(driver));
    }
    ASSERT_TRUE(tapInPopup<Osp::Ui::Controls::Button>(driver));
    ASSERT_TRUE(driver.WaitUntil([] { return !popupShown(); }));
}

// A picture with some detail, so that its thumbnail is not flat.
inline void writePicture(const std::string& path, int w, int h, const char* format = "JPG",
                         unsigned seed = 1)
{
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(seed * 47 % 360), 160, 200));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 30, 40));
    painter.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// A file dropped on the program's window, as the desktop hands it over.
inline void drop(Driver& driver, const std::string& file)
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
