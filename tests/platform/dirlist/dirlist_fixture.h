#pragma once

#include "platform/fs/drives.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace dirlist_test {

// Drives C: and D: in a fresh temporary folder, and M: mapped to a folder that is not
// there; every message box is answered from the test's script.
class MappedFolders : public ::testing::Test {
protected:
    MappedFolders() {
        std::filesystem::create_directories(temp / "c");
        std::filesystem::create_directories(temp / "d");
        drives = std::make_unique<plat::fs::ScopedDriveMap>("C=" + (temp / "c").string() +
                                                            ";D=" + (temp / "d").string() +
                                                            ";M=" + (temp / "missing").string());
    }

    // Makes the folder `relative` (written with "/") below drive C: or D:.
    void MakeFolder(char drive, const std::string& relative) const {
        std::filesystem::create_directories(Host(drive, relative));
    }
    std::filesystem::path Host(char drive, const std::string& relative) const {
        return temp / std::string(1, drive == 'C' ? 'c' : 'd') / relative;
    }

    testing_support::TempDir temp;
    std::unique_ptr<plat::fs::ScopedDriveMap> drives;
    testing_support::DialogRecorder dialogs;
};

} // namespace dirlist_test
