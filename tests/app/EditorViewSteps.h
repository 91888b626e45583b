// What the editor's view and drawing tests share: a picture opened in the editor the way a
// person opens it (the phone's pictures, then the picture), the view on the screen, the places
// where a finger finds the bare picture, and pixels read back from the screen.
#pragma once

#include "BrowserSteps.h"

#include "imaging/Bitmaps.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/controls/Animation.h"

#include <QColor>
#include <QImage>

#include <ostream>
#include <string>

namespace Osp::Graphics {
// Rectangles in failure messages as (x, y, width, height).
inline void PrintTo(const Rectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace Osp::Graphics

inline LuStdForm* editor()
{
    Osp::Ui::Controls::Frame* frame = verbelo().getFramePtr();
    return frame ? dynamic_cast<LuStdForm*>(frame->GetControl("IDF_LUSTDFORM")) : nullptr;
}

inline bool editorShown(const Driver& driver)
{
    return editor() && driver.GetCurrentForm() == editor();
}

// The editor shows its picture and has drawn it: nothing is being worked on.
inline bool editorReady(const Driver& driver)
{
    const LuStdForm* e = editor();
    return editorShown(driver) && e->getDisplayBmp() && !e->isBusy() &&
           e->getViewRectDrawn() != LuFunctions::invalidRect;
}

inline Osp::Graphics::Rectangle drawnView()
{
    return editor()->getViewRectDrawn();
}

// One colour all over, so that every drawn pixel of it is the same.
inline void writeSolidPicture(const std::string& path, int w, int h,
                              const QColor& colour = QColor(255, 140, 0))
{
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG", 95)) << path;
}

// Taps the phone's pictures and then picture `index` of that folder, and waits until the
// editor shows it.
inline void openPicture(Driver& driver, int index = 0)
{
    tapItem(driver, 0);
    ASSERT_EQ(fileForm()->GetTitleText().ToUtf8(), "/Media/Images");
    tapItem(driver, index);
    ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }));
    driver.Settle();
}

// A point of the bare picture in the current orientation: clear of the overlay, the
// adjustment controls and the soft keys, with room around it for the fingers of a pinch.
inline Osp::Graphics::Point onPicture(int dx = 0, int dy = 0)
{
    const bool portrait = editor()->GetWidth() < editor()->GetHeight();
    return portrait ? Osp::Graphics::Point(120 + dx, 150 + dy)
                    : Osp::Graphics::Point(200 + dx, 70 + dy);
}

// Taps the editor's control of that resource name at its centre.
inline void tapControl(Driver& driver, const char* name)
{
    const Osp::Ui::Control* c = editor()->GetControl(name);
    ASSERT_NE(c, nullptr) << name;
    const Osp::Graphics::Rectangle b = c->GetBounds();
    driver.Tap(Osp::Graphics::Point(b.x + b.width / 2, b.y + b.height / 2));
    driver.Settle();
}

inline void tapOneHundredPercentButton(Driver& driver)
{
    tapControl(driver, "IDC_BUTTON5");
}

inline void chooseFromMenu(Driver& driver, const std::vector<const char*>& keys)
{
    driver.OptionKey();
    driver.Settle();
    std::vector<Osp::Base::String> captions;
    for (const char* key : keys) captions.push_back(LuFunctions::getResStr(key));
    ASSERT_TRUE(driver.ChooseMenuItem(captions));
    driver.Settle();
}

// Wheel steps at the picture point: each one is a small two-finger pinch, in when positive.
inline void wheel(Driver& driver, int steps)
{
    for (int i = 0; i < std::abs(steps); ++i) driver.Wheel(onPicture(), steps > 0 ? 1 : -1);
    driver.Settle();
}

// The wait animation among the editor's controls.
inline const Osp::Ui::Controls::Animation* waitAnimation()
{
    for (int i = 0; i < editor()->GetControlCount(); ++i)
        if (auto* a = dynamic_cast<const Osp::Ui::Controls::Animation*>(editor()->GetControl(i)))
            return a;
    return nullptr;
}

// The screen at logical size.
inline QImage screen(const Driver& driver)
{
    const QImage physical = driver.ScreenImage();
    const int s = physical.width() / editor()->GetWidth();
    return s == 1 ? physical
                  : physical.scaled(physical.width() / s, physical.height() / s,
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

inline bool isBlack(QRgb p)
{
    return qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16;
}

// Within a few levels of the colour: a JPEG of one colour decodes to about that colour.
inline bool isColour(QRgb p, const QColor& c)
{
    return std::abs(qRed(p) - c.red()) < 12 && std::abs(qGreen(p) - c.green()) < 12 &&
           std::abs(qBlue(p) - c.blue()) < 12;
}
