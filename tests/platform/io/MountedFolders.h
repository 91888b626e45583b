// Test fixture: a temporary folder mounted as /Media/Images, and the mounts cleared after.
#pragma once

#include "platform/io/VirtualFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

class MountedFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(pictures());
        // The mounts are static state shared by the tests of a process, so anything left over is
        // cleared before mounting.
        Osp::Io::VirtualFolders::SetIdentity(false);
        Osp::Io::VirtualFolders::UnmountAll();
        Osp::Io::VirtualFolders::Mount("/Media/Images", pictures());
    }
    void TearDown() override
    {
        Osp::Io::VirtualFolders::UnmountAll();
        Osp::Io::VirtualFolders::SetIdentity(false);
        Osp::Io::VirtualFolders::SetStateDir("");
    }

    // The real folder behind /Media/Images.
    std::string pictures() const { return mDir.file("pictures"); }

    // Outside pictures() it also holds the files that tests place beyond the mount.
    TempDir mDir;
};
