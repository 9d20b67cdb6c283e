#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// What the independent reader `lnkinfo` (liblnk-utils) makes of a shortcut file.
struct LnkInfo {
    int exitCode = -1;
    std::string localPath;
    std::string workingDirectory;
};

// Runs `lnkinfo` on `file`; nothing when the tool is not installed.
std::optional<LnkInfo> ReadWithLnkinfo(const std::filesystem::path& file);

} // namespace testing_support
