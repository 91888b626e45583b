// What the editor's end-to-end tests share beyond the view's steps: the editor's popup (read,
// answered by its buttons), the editor at rest after the worker answered, pictures the browser
// takes but the decoder cannot read, and the command-line tool's result for a record, made by
// the tool's own library code in this process.
#pragma once

#include "BrowserSteps.h"
#include "EditorViewSteps.h"

#include "cli/PictureJob.h"
#include "imaging/Files.h"
#include "pipeline/LuStdSettings.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "support/PixelCompare.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <memory>
#include <string>

inline const LuMultiPopup& editorPopup()
{
    return *editor()->getPopup();
}

inline bool editorPopupShown()
{
    return editor() && editor()->getPopup() && editor()->getPopup()->GetShowState();
}

// The popup's text: the first label with one.
inline std::string editorPopupText()
{
    const LuMultiPopup& popup = editorPopup();
    for (int i = 0; i < popup.GetControlCount(); ++i)
        if (const auto* l = dynamic_cast<const Osp::Ui::Controls::Label*>(popup.GetControl(i));
            l && !l->GetText().IsEmpty())
            return l->GetText().ToUtf8();
    return {};
}

inline std::string resText(const char* key)
{
    return LuFunctions::getResStr(key).ToUtf8();
}

// Taps the popup's button with that caption; false when it has none.
inline bool tapEditorPopupButton(Driver& driver, const Osp::Base::String& caption)
{
    return tapPopupControl(driver, editorPopup(), [&](const Osp::Ui::Control& c) {
        const auto* b = dynamic_cast<const Osp::Ui::Controls::Button*>(&c);
        return b && b->GetText() == caption;
    });
}

// Closes a message that waits for OK.
inline void confirmEditorMessage(Driver& driver)
{
    ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr("IDS_OK")));
    ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }));
}

// Chooses the menu's rows level by level: a resource key stands for its text, anything else
// is the caption as written.
inline void chooseFromEditorMenu(Driver& driver, const std::vector<const char*>& rows)
{
    std::vector<Osp::Base::String> captions;
    for (const char* row : rows)
        captions.push_back(std::string(row).starts_with("IDS_") ? LuFunctions::getResStr(row)
                                                                : Osp::Base::String(row));
    driver.OptionKey();
    driver.Settle();
    ASSERT_TRUE(driver.ChooseMenuItem(captions));
    driver.Settle();
}

// A note of three seconds: its title and text, then it closes by itself.
inline void expectNote(Driver& driver, const char* textKey)
{
    ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
    EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_INFO"));
    EXPECT_EQ(editorPopupText(), resText(textKey));
    ASSERT_TRUE(driver.WaitUntil([] { return !editorPopupShown(); }, 6000));
}

// An error that waits for OK, closed.
inline void expectError(Driver& driver, const std::string& text)
{
    ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
    EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr("IDS_ERROR"));
    EXPECT_EQ(editorPopupText(), text);
    confirmEditorMessage(driver);
}

// The editor without a picture: the browser's right soft key.
inline void openEmptyEditor(Driver& driver)
{
    driver.Softkey(1);
    driver.Settle();
    ASSERT_TRUE(editorShown(driver));
}

inline LuFunctions::LuStdSettings recordOf(const std::string& path, std::uint8_t pixelFormat)
{
    LuFunctions::LuStdSettings s;
    s.mPath = Osp::Base::String(path.c_str());
    s.mPixelFormat = pixelFormat;
    return s;
}

// The browser's option menu item that switches to 16-bit pictures.
inline void chooseHighResolution(Driver& driver)
{
    driver.OptionKey();
    driver.Settle();
    ASSERT_TRUE(driver.ChooseMenuItem({LuFunctions::getResStr("IDS_FILE_TOGGLE_TO_HIRES")}));
    driver.Settle();
    ASSERT_FALSE(verbelo().getUseHiCol());
}

// The worker has answered everything and the editor shows a picture.
inline bool editorAtRest()
{
    const LuStdForm* e = editor();
    return e && !e->isBusy() && e->getDisplayBmp();
}

// The editor neither works nor shows a picture, and says so.
inline void expectNoPicture(const Osp::Ui::Controls::Form& form)
{
    const LuStdForm& e = dynamic_cast<const LuStdForm&>(form);
    EXPECT_FALSE(e.isBusy());
    EXPECT_EQ(e.getDisplayBmp(), nullptr);
    EXPECT_EQ(e.getOrgBmp(), nullptr);
    EXPECT_FALSE(verbelo().getImgLoadState());
    EXPECT_TRUE(e.GetControl("IDC_LABEL1")->GetShowState()) << "the please-load label";
    EXPECT_FALSE(e.GetControl("IDC_BUTTON3")->GetShowState()) << "the controls are hidden";
    EXPECT_TRUE(e.IsSoftkeyEnabled(Osp::Ui::Controls::SOFTKEY_0)) << "Load still works";
}

// A progressive JPEG whose second scan asks for an impossible band of coefficients: its header
// reads well (so the browser passes it to the editor), but decoding fails at that scan.
inline void writeUndecodableJpeg(const std::string& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(image));
    const QByteArray sos("\xFF\xDA", 2);
    const qsizetype first = bytes.indexOf(sos);
    const qsizetype second = bytes.indexOf(sos, first + 2);
    ASSERT_GT(second, first) << "a progressive file has several scans";
    // After the marker: the length (2 bytes), the component count, two bytes per component,
    // then the first and the last coefficient of the band.
    const qsizetype band =
        second + 5 + 2 * qsizetype(static_cast<unsigned char>(bytes[second + 4]));
    bytes[band] = 40;
    bytes[band + 1] = 10;
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What verbelo-cli makes of `picture` (a program path) with `record`, in the record's pixel
// format: the tool's own job and worker, run in this process, its exact pixels written as PNG
// under /Home and read back.
inline std::unique_ptr<Osp::Graphics::Bitmap> toolResult(Driver& driver, const std::string& picture,
                                                         const LuFunctions::LuStdSettings& record)
{
    struct Listener : LuCli::PictureJob::Listener
    {
        void jobFinished(LuCli::PictureJob&, const LuCli::JobOutcome& o) override
        {
            outcome = o;
            done = true;
        }
        bool done = false;
        LuCli::JobOutcome outcome;
    } listener;
    static int run = 0;
    QDir().mkpath(QString::fromStdString(driver.StateDir() + "/Home"));
    const std::string output = "/Home/tool-" + std::to_string(++run) + ".png";

    LuCli::JobPlan plan;
    plan.record = record;
    plan.png = true;
    LuCli::MemoryBudget budget(plan.memoryBytes);
    LuCli::PictureJob job(plan, budget, listener);
    EXPECT_EQ(job.Construct(), Osp::Base::E_SUCCESS);
    job.start(picture, Osp::Base::String(output.c_str()));
    EXPECT_TRUE(driver.WaitUntil([&] { return listener.done; }, 30000));
    EXPECT_TRUE(listener.outcome.saved) << listener.outcome.message;
    return std::unique_ptr<Osp::Graphics::Bitmap>(LuFunctions::getBmpFrom(
        Osp::Base::String(output.c_str()),
        static_cast<Osp::Graphics::BitmapPixelFormat>(record.mPixelFormat)));
}

// Bit for bit, explained on failure.
inline void expectSamePicture(const Osp::Graphics::Bitmap& expected,
                              const Osp::Graphics::Bitmap& actual)
{
    ASSERT_EQ(expected.GetWidth(), actual.GetWidth());
    ASSERT_EQ(expected.GetHeight(), actual.GetHeight());
    ASSERT_EQ(expected.GetPixelColorFormat(), actual.GetPixelColorFormat());
    Osp::Graphics::BufferInfo e, a;
    ASSERT_EQ(const_cast<Osp::Graphics::Bitmap&>(expected).Lock(e), Osp::Base::E_SUCCESS);
    ASSERT_EQ(const_cast<Osp::Graphics::Bitmap&>(actual).Lock(a), Osp::Base::E_SUCCESS);
    EXPECT_SAME_PIXELS(e.pPixels, a.pPixels, e.width, e.height, e.bitsPerPixel);
    const_cast<Osp::Graphics::Bitmap&>(actual).Unlock();
    const_cast<Osp::Graphics::Bitmap&>(expected).Unlock();
}

// The editor's picture against the tool's for `record`.
inline void expectToolPixels(Driver& driver, const std::string& picture,
                             const LuFunctions::LuStdSettings& record)
{
    ASSERT_TRUE(editorAtRest());
    const auto expected = toolResult(driver, picture, record);
    ASSERT_NE(expected, nullptr);
    expectSamePicture(*expected, *editor()->getDisplayBmp());
}
