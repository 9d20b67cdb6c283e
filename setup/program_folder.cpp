#include "setup/program_folder.h"

#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"

#include <cctype>

namespace setup {
namespace {

// A: and B: were floppy drives and C: is the system's; Z: is the host's root by default.
constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Y';

// The drive made to stand for the installer's folder in this process, and that folder.
struct StandIn {
    char letter;
    std::string hostFolder;
};
std::optional<StandIn>& StandInDrive() {
    static std::optional<StandIn> standIn;
    return standIn;
}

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
        StandInDrive() = StandIn{letter, hostFolder};
        return std::string(1, letter) + ":\\";
    }
    return std::nullopt;
}

std::string ShownWithFolderNote(const std::string& winPath) {
    const auto& standIn = StandInDrive();
    if (!standIn || winPath.size() < 2 || winPath[1] != ':' ||
        std::toupper(static_cast<unsigned char>(winPath[0])) != standIn->letter)
        return winPath;
    return winPath + " (" + std::string(1, standIn->letter) + ": is the folder " +
           standIn->hostFolder + ")";
}

} // namespace setup
