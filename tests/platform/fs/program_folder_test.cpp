// The Windows name of a host folder, given only where it names that folder and no other.
#include "platform/fs/system_info.h"
#include "tests/platform/fs/drive_fixture.h"

namespace {

using fs_testing::MappedDrives;

TEST_F(MappedDrives, FaithfulWindowsNamesOfFolders) {
    const std::string c = C().string();
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {c + "/Tool/", "C:\\Tool\\"},
        {c + "/Program Files/Tool v2 (beta)/", "C:\\Program Files\\Tool v2 (beta)\\"},
        {c + "/Caf\xC3\xA9/", "C:\\Caf\xC3\xA9\\"},
        {c + "/", "C:\\"},
        {c + "/Tool: v2 (beta?)/", std::nullopt},
        {c + "/a\\b/", std::nullopt},
        {c + "/a*/b/", std::nullopt},
        {c + "/tab\there/", std::nullopt},
        {"/nowhere/mapped/", std::nullopt},
        // The host takes ".." after any link below it, Windows by the name alone: C:\..\x
        // would climb out of the drive, C:\Tool\..\x name C:\x whatever Tool is.
        {c + "/../x/", std::nullopt},
        {c + "/Tool/../x/", std::nullopt},
        {c + "/Tool/..", std::nullopt},
        {c + "/./Tool/.", "C:\\Tool"},
    };
    for (const auto& [host, windows] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(plat::fs::FaithfulWinForm(host), windows);
    }
}

} // namespace
