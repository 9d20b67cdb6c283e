#pragma once

#include "platform/fs/drives.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs_testing {

// A fresh temporary folder with drives C: and D: mapped to its folders "c" and "d"; the
// previous drive map comes back afterwards.
class MappedDrives : public ::testing::Test {
protected:
    MappedDrives() {
        std::filesystem::create_directories(temp / "c");
        std::filesystem::create_directories(temp / "d");
        drives = std::make_unique<plat::fs::ScopedDriveMap>("C=" + (temp / "c").string() +
                                                            ";D=" + (temp / "d").string());
    }

    std::filesystem::path C(const std::string& relative = {}) const { return Under("c", relative); }
    std::filesystem::path D(const std::string& relative = {}) const { return Under("d", relative); }

    testing_support::TempDir temp;
    std::unique_ptr<plat::fs::ScopedDriveMap> drives;

private:
    std::filesystem::path Under(const char* drive, const std::string& relative) const {
        return relative.empty() ? temp / drive : temp / drive / relative;
    }
};

} // namespace fs_testing
