/*
 * Answers Windows-style questions about drives, the user and the program from what the Linux host
 * reports. The two free-space functions share StatDrive(), which turns a drive letter into its
 * mapped host folder and sets the last error on failure, so they only pass the empty result on.
 * ProgramFolder() throws instead, and FaithfulWinForm() returns nothing without setting an error
 * itself.
 */
#include "platform/fs/system_info.h"

#include "platform/base/exception.h"
#include "platform/fs/drive_map.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"
#include "platform/fs/win_path.h"

#include <algorithm>
#include <limits>
#include <sys/statvfs.h>

namespace plat::fs {
namespace {

constexpr uint64_t kSectorSize = 512;

std::optional<struct statvfs> StatDrive(std::optional<std::string_view> root) {
    // A root that names no drive letter names no drive at all.
    char drive = root ? ParseWinPath(*root).drive : CurrentDrive();
    auto folder = Drives().find(drive);
    if (folder == Drives().end()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    auto info = sys::StatVfs(folder->second);
    if (!info.Ok()) {
        SetLastError(ErrorForPath(info.Errno(), folder->second));
        return std::nullopt;
    }
    return info.Value();
}

} // namespace

std::optional<DiskFreeSpace> GetDiskFreeSpace(std::optional<std::string_view> root) {
    auto info = StatDrive(root);
    if (!info)
        return std::nullopt;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in only where that is zero.
    uint64_t blockSize = info->f_frsize ? info->f_frsize : info->f_bsize;
    // A block smaller than 512 bytes becomes the sector itself, which keeps sectorsPerCluster at 1
    // rather than 0. A block of 4096 gives 8 sectors of 512.
    uint64_t bytesPerSector = blockSize < kSectorSize ? blockSize : kSectorSize;
    uint64_t sectorsPerCluster = blockSize / bytesPerSector;
    uint64_t freeClusters = info->f_bavail;
    uint64_t totalClusters = info->f_blocks;
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    // Both counts are halved together because they share one cluster size. With 8 sectors per
    // cluster, 6,000,000,000 total clusters become 3,000,000,000 of 16 sectors, which fits.
    // Halving an odd count rounds down, so the result may fall slightly short but never overstates
    // the space.
    while (freeClusters > kMax || totalClusters > kMax) {
        sectorsPerCluster *= 2;
        freeClusters /= 2;
        totalClusters /= 2;
    }
    return DiskFreeSpace{static_cast<uint32_t>(sectorsPerCluster),
                         static_cast<uint32_t>(bytesPerSector), static_cast<uint32_t>(freeClusters),
                         static_cast<uint32_t>(totalClusters)};
}

std::optional<uint64_t> GetDiskFreeSpaceEx(std::optional<std::string_view> root) {
    auto info = StatDrive(root);
    if (!info)
        return std::nullopt;
    uint64_t blockSize = info->f_frsize ? info->f_frsize : info->f_bsize;
    // Widened before multiplying, so the product is formed in 64 bits and needs none of the
    // scaling above.
    return uint64_t{info->f_bavail} * blockSize;
}

std::string GetWindowsDirectory() {
    return "C:\\WINDOWS";
}

std::optional<std::string> GetUserName() {
    auto user = sys::EffectiveUser();
    if (!user.Ok()) {
        SetLastError(WinErrorFromErrno(user.Errno()));
        return std::nullopt;
    }
    return user.Value().name;
}

std::string ProgramFolder() {
    auto exe = sys::ReadLink("/proc/self/exe");
    if (!exe.Ok())
        throw Exception(std::string("cannot find the program's own file: ") + exe.Call());
    // Keeps the last slash: "/opt/a/run" gives "/opt/a/".
    return exe.Value().substr(0, exe.Value().rfind('/') + 1);
}

std::optional<std::string> FaithfulWinForm(std::string_view hostFolder) {
    const auto location = LocateOnDrives(Drives(), hostFolder);
    if (!location)
        return std::nullopt;
    // One unfit name spoils the whole path, since every component has to name the same folder in
    // both forms. A drive's own folder, with no components below it, passes.
    const bool faithful = std::none_of(
        location->components.begin(), location->components.end(), [](const std::string& name) {
            return name == ".." || IsRefusedName(name) || name.find('\\') != std::string::npos;
        });
    if (!faithful)
        return std::nullopt;
    return HostToWinPath(hostFolder);
}

} // namespace plat::fs
