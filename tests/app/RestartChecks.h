// What the tests that end the editor at a chosen moment check afterwards: the program starts
// again on the same folders and offers a finished edit, which rebuilds to exactly the tool's
// picture; no settings file is set aside as damaged or replaced; the original picture is
// untouched; the picture folder holds only complete saved pictures, none of them replaced.
#pragma once

#include "StoredEditSteps.h"

#include "platform/media/SafeWrite.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The marker bytes a child journey writes for its parent: before step j, once step j's request
// is with the worker, while it is held at its fault point or trap, and at the end.
inline char markerBefore(int step)
{
    return char('a' + step);
}
inline char markerStarted(int step)
{
    return char('A' + step);
}
inline constexpr char MARKER_HELD = '!';
inline constexpr char MARKER_FINISHED = '.';

// How far a child of `steps` steps got by its markers: the step it was in (0 before the
// first), or `steps` when it finished.
inline int stepReachedBy(const std::string& markers, int steps)
{
    if (markers.find(MARKER_FINISHED) != std::string::npos) return steps;
    int reached = 0;
    for (char m : markers)
        if (m >= markerBefore(0) && m < markerBefore(steps))
            reached = std::max(reached, m - markerBefore(0));
    return reached;
}

// What an uninterrupted run leaves: the edit stored after each step and the saved pictures,
// each with the step that saved it.
struct FinishedEdits
{
    std::string original; // the picture's bytes
    std::vector<std::string> states;
    std::map<std::string, std::string> saved; // name: bytes
    std::map<std::string, int> savedBy;
};

inline std::set<std::string> visibleNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        if (!e.path().filename().string().starts_with(".")) names.insert(e.path().filename());
    return names;
}

// The file's identity: a file replaced under its name has another.
inline ino_t inodeOf(const std::string& path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The names of the folder's files with their identities.
inline std::map<std::string, ino_t> filesIn(const std::string& folder)
{
    std::map<std::string, ino_t> files;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        files[e.path().filename()] = inodeOf(e.path());
    return files;
}

// Starts the program on the folders a run that was ended left: the stored edit must be one
// of `allowed`, and a picture saved by a step before `stepInProgress` must be there.
inline void expectRestartOffersAFinishedEdit(Driver& driver, const FinishedEdits& ref,
                                             const std::vector<std::string>& allowed,
                                             int stepInProgress)
{
    namespace fs = std::filesystem;
    const auto expectNothingSetAside = [&] {
        for (const fs::directory_entry& e : fs::directory_iterator(driver.StateDir()))
            EXPECT_EQ(e.path().filename().string().find(".damaged"), std::string::npos) << e.path();
    };
    expectNothingSetAside();
    const std::map<std::string, ino_t> pictures = filesIn(driver.PicturesDir());
    const ino_t registry = inodeOf(driver.StateDir() + "/registry.sqlite");

    resetSettings();
    LuFileForm::mStaticShowModeHint = false;
    const Osp::Base::result r = driver.Run(Verbelo::CreateInstance, [&] {
        ASSERT_TRUE(driver.WaitUntil([&] { return browserShown(driver) || editorShown(driver); }));
        driver.Settle();
        const LuFunctions::LuStdSettings stored = LuStdForm::mStaticStdSettings;
        EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), describe(stored)) != allowed.end())
            << "stored: " << describe(stored) << "\nexpected the edit before or after the step:\n"
            << allowed.front() << "\n"
            << allowed.back();
        // Ended before the editor was shown, the program starts on the browser.
        if (browserShown(driver)) openEmptyEditor(driver);
        if (stored.mPath.IsEmpty()) {
            EXPECT_FALSE(driver.WaitUntil(editorPopupShown, 300)) << "nothing to resume";
            expectNoPicture(*editor());
            return;
        }
        resumeAsked(driver);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(driver.WaitUntil([&] { return editorReady(driver); }, 20000));
        EXPECT_EQ(describe(LuStdForm::mStaticStdSettings), describe(stored));
        expectToolPixels(driver, stored.mPath.ToUtf8(), stored);
    });
    EXPECT_EQ(r, Osp::Base::E_SUCCESS);
    expectNothingSetAside();
    if (registry != 0) {
        EXPECT_EQ(inodeOf(driver.StateDir() + "/registry.sqlite"), registry)
            << "the registry file was replaced";
    }

    // Only the untouched original and complete saved pictures show; a save that finished
    // before the end is there; the start replaced none of them.
    for (const fs::directory_entry& e : fs::directory_iterator(driver.PicturesDir())) {
        const std::string name = e.path().filename();
        if (pictures.contains(name)) {
            EXPECT_EQ(inodeOf(e.path()), pictures.at(name)) << name << " was replaced";
        }
        if (name.starts_with(".")) {
            EXPECT_TRUE(name.starts_with(Osp::Media::kTemporaryPrefix)) << name;
        } else if (name == "photo.jpg") {
            EXPECT_TRUE(readAll(e.path()) == ref.original) << "the original is changed";
        } else {
            ASSERT_TRUE(ref.saved.contains(name)) << "not a saved picture: " << name;
            const std::string bytes = readAll(e.path());
            EXPECT_TRUE(bytes == ref.saved.at(name))
                << name << " is not the saved picture: " << bytes.size() << " bytes of "
                << ref.saved.at(name).size();
        }
    }
    for (const auto& [name, step] : ref.savedBy) {
        if (step < stepInProgress) {
            EXPECT_TRUE(fs::exists(driver.PicturesDir() + "/" + name)) << name;
        }
    }
}
