#include "setup/program_folder.h"

#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"

namespace setup {
namespace {

// A: and B: were floppy drives and C: is the system's; Z: is the host's root by default.
constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Y';

std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::optional<std::string> ProgramFolderForSetup(const std::string& hostFolder) {
    if (auto faithful = plat::fs::FaithfulWinForm(hostFolder))
        return faithful;
    plat::fs::DriveMap map = plat::fs::Drives();
    for (char letter = kLastLetter; letter >= kFirstLetter; --letter) {
        if (map.contains(letter))
            continue;
        map[letter] = WithoutTrailingSlash(hostFolder);
        plat::fs::UseDriveMap(std::move(map));
        return std::string(1, letter) + ":\\";
    }
    return std::nullopt;
}

} // namespace setup
