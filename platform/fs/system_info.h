#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::fs {

// The free space of a drive in the old four-number form. Counts that would not fit in 32
// bits are brought into range by doubling the cluster size, as the product is what counts.
struct DiskFreeSpace {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
};

// The free space of the drive that `root` names ("C:\"), or of the current drive when no
// root is given: what statvfs reports for the drive's folder as available to this user.
// An unmapped drive fails with 3, leaving the code in GetLastError().
[[nodiscard]] std::optional<DiskFreeSpace> GetDiskFreeSpace(std::optional<std::string_view> root);
[[nodiscard]] std::optional<uint64_t> GetDiskFreeSpaceEx(std::optional<std::string_view> root);

// "C:\WINDOWS": the Windows folder always lies on C:.
std::string GetWindowsDirectory();

// The login name of the user the program runs as; nothing when the system cannot tell
// (the last error then holds the code).
[[nodiscard]] std::optional<std::string> GetUserName();

// The folder of the running program's file, as a host path ending in "/".
std::string ProgramFolder();

// The Windows form of the host folder `hostFolder` (ending in "\\" when it ends in "/"),
// when it has a faithful one: it lies on a mapped drive, and every name below the drive's
// folder is one that Windows allows and holds no backslash, whose Windows form would name
// another folder. Nor is any of them "..": the host climbs from wherever the link before it
// leads, Windows by the name alone (and "C:\.." would climb out of the drive). Nothing
// otherwise.
std::optional<std::string> FaithfulWinForm(std::string_view hostFolder);

} // namespace plat::fs
