// What the tests that follow an edit into the registry and across a restart share: the record
// on one line, the record the registry file holds, waiting for a step's new record or for the
// save's message, the resume question, and the real verbelo-cli's picture for a record.
#pragma once

#include "EditorSteps.h"

#include "../cli/ToolSteps.h"

#include "platform/app/AppRegistry.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

// Gradients across and down under a fine pattern: a wrong mirror, turn or offset shows.
inline void writeDetailedPicture(const std::string& path, int w, int h)
{
    QDir().mkpath(QString::fromStdString(path).section('/', 0, -2));
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13 + x * y % 97) & 255));
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG", 90)) << path;
}

// The record on one line, so that a difference shows in the failure message.
inline std::string describe(const LuFunctions::LuStdSettings& s)
{
    std::ostringstream os;
    os << s.mPath.ToUtf8() << " format " << int(s.mPixelFormat) << " levels " << s.mWhiteBalance
       << s.mAuto << " " << s.mBrightness << "," << s.mGamma << "," << s.mContrast << ","
       << s.mSaturation << " negative " << s.mNegative << " state " << int(s.mFlipRotate) << " log "
       << LuFunctions::nonReversibleToText(s.mNonReversible).ToUtf8();
    return os.str();
}

// The edit as the registry file holds it now.
inline std::string describeStored(const Driver& driver)
{
    Osp::App::AppRegistry reg;
    LuFunctions::LuStdSettings s;
    if (Osp::Base::IsFailed(reg.Construct(driver.StateDir() + "/registry.sqlite")) ||
        !LuFunctions::settingsLoad(s, reg))
        return "no record in the registry";
    return describe(s);
}

// The record without its newest non-reversible operation, as Undo leaves it.
inline LuFunctions::LuStdSettings withoutNewest(LuFunctions::LuStdSettings s)
{
    Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle> kept;
    Osp::Graphics::Rectangle entry;
    for (int left = s.mNonReversible.GetCount(); left > 1; --left) {
        s.mNonReversible.Dequeue(entry);
        kept.Enqueue(entry);
    }
    s.mNonReversible = kept;
    return s;
}

inline void answerQuestion(Driver& driver, const char* titleKey, const char* okKey)
{
    ASSERT_TRUE(driver.WaitUntil(editorPopupShown));
    EXPECT_EQ(editorPopup().GetTitleText(), LuFunctions::getResStr(titleKey));
    ASSERT_TRUE(tapEditorPopupButton(driver, LuFunctions::getResStr(okKey)));
}

inline void resumeAsked(Driver& driver)
{
    answerQuestion(driver, "IDS_STD_RESUMEDISCARD", "IDS_STD_RESUME");
}

// The step changed the stored edit, the worker has answered everything and the picture has
// been drawn.
inline bool newRecordShown(const Driver& driver, const std::string& before)
{
    return editorReady(driver) && !editorPopupShown() &&
           describe(LuStdForm::mStaticStdSettings) != before;
}

inline void waitForNewRecord(Driver& driver, const std::string& before)
{
    ASSERT_TRUE(driver.WaitUntil([&] { return newRecordShown(driver, before); }, 30000));
}

inline bool atRest(const Driver& driver)
{
    return editorReady(driver) && !editorPopupShown();
}

inline void untilAtRest(Driver& driver)
{
    ASSERT_TRUE(driver.WaitUntil([&] { return atRest(driver); }, 20000));
    driver.Settle();
}

inline bool savedMessageShown()
{
    return editorPopupShown() &&
           editorPopup().GetTitleText() == LuFunctions::getResStr("IDS_STD_IMGSAVEDTO");
}

// The save's message is read and closed.
inline void untilSaved(Driver& driver)
{
    ASSERT_TRUE(driver.WaitUntil(savedMessageShown, 20000));
    confirmEditorMessage(driver);
    untilAtRest(driver);
}

// The record as verbelo-cli reads it from a record file; the picture is named on the command
// line, because the record's path is the editor's virtual one.
inline std::string recordFileText(const LuFunctions::LuStdSettings& s)
{
    const bool rgb565 = s.mPixelFormat == Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    std::ostringstream os;
    os << "# the editor's stored edit\n"
       << "format=" << (rgb565 ? "rgb565" : "argb8888") << "\nwhite-balance=" << s.mWhiteBalance
       << "\nauto-levels=" << s.mAuto << "\nbrightness=" << s.mBrightness << "\ngamma=" << s.mGamma
       << "\ncontrast=" << s.mContrast << "\nsaturation=" << s.mSaturation
       << "\nnegative=" << s.mNegative << "\nflip-rotate=" << int(s.mFlipRotate)
       << "\nops=" << LuFunctions::nonReversibleToText(s.mNonReversible).ToUtf8() << "\n";
    return os.str();
}

// What the real verbelo-cli saves for `record` (written to a record file) on the picture at
// the real path `picture`, decoded as ARGB8888; the file lands under /Home.
inline std::unique_ptr<Osp::Graphics::Bitmap>
cliSavedPicture(Driver& driver, const std::string& picture,
                const LuFunctions::LuStdSettings& record)
{
    static int run = 0;
    const std::string name = "cli-" + std::to_string(++run);
    const std::string home = driver.StateDir() + "/Home/";
    std::filesystem::create_directories(home);
    const std::string recordFile = home + name + ".txt";
    std::ofstream(recordFile) << recordFileText(record);
    QProcess tool;
    tool.start(QString::fromStdString(toolPath()),
               QStringList{"--record", QString::fromStdString(recordFile), "--output",
                           QString::fromStdString(home + name + ".jpg"),
                           QString::fromStdString(picture)});
    EXPECT_TRUE(tool.waitForFinished(60000)) << toolPath();
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return std::unique_ptr<Osp::Graphics::Bitmap>(
        LuFunctions::getBmpFrom(Osp::Base::String(("/Home/" + name + ".jpg").c_str()),
                                Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
}
