/*
 * Judges a destination before anything is copied to it: the characters of its path, its drive, the
 * free space and the folder. The checks that take an InstallerState read the drive, the required
 * bytes or InstallDir from it, so these must be set first, and each shows its own box before it
 * gives false. The drive and the folder are tested by entering them, so a success also changes the
 * current directory.
 */
#include "setup/checks.h"

#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/files.h"
#include "platform/fs/system_info.h"
#include "setup/byte_count.h"

#include <array>
#include <optional>

namespace setup {

int64_t DriveFreeBytes(int32_t driveNumber) {
    std::optional<std::string> root;
    if (driveNumber != 0) {
        // Only A: to Z: name a drive; any other number fails like an unmapped drive.
        bool letter = driveNumber >= 1 && driveNumber <= 26;
        // 64 is one below the code of 'A', so 3 becomes 'C'.
        root = letter ? std::string{static_cast<char>(driveNumber + 64), ':', '\\'} : "?:\\";
    }
    auto space = plat::fs::GetDiskFreeSpace(root);
    if (!space)
        return -1;
    // Widened before the first multiplication: 8 sectors of 512 bytes times 10,000,000 clusters is
    // 40,960,000,000, more than 32 bits hold.
    return int64_t{space->sectorsPerCluster} * space->bytesPerSector * space->freeClusters;
}

int FindInvalidPathChar(std::string_view path) {
    static constexpr std::array<std::string_view, 7> kForbidden = {"\\\\", "?", "/", "\"",
                                                                   "<",    ">", "|"};
    // The order of the list decides, not the place in the path: in a?b\\c the doubled backslash at
    // position 4 is reported, not the "?" at 2.
    for (std::string_view forbidden : kForbidden) {
        size_t found = path.find(forbidden);
        if (found != std::string_view::npos)
            return static_cast<int>(found) + 1;
    }
    return 0;
}

std::string InvalidPathCharText(int position) {
    return "Invalid Char ('/' , '\"' , '?' , '|' , '<' , '>') in position " +
           std::to_string(position) + " of Path Name";
}

bool CheckDriveExists(const InstallerState& state) {
    if (plat::fs::SetCurrentDirectory(std::string{state.DriveLetter, ':'}))
        return true;
    plat::MessageDlg("Drive (" + plat::UpperCase(std::string(1, state.DriveLetter)) +
                         ": ) Does Not Exist\nIf This Drive Is Removable, Make Sure It Is Inserted",
                     plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
    return false;
}

bool CheckFreeSpace(const InstallerState& state) {
    // A need of 1000 bytes takes 1001 free. An unreadable drive counts as -1, so it fails for any
    // need of zero or more.
    if (static_cast<double>(DriveFreeBytes(state.DriveNumber)) >= state.RequiredBytes + 1)
        return true;
    plat::MessageDlg(
        "Not Enough Space On Selected Destination\n(Need: " + FormatByteCount(state.RequiredBytes) +
            " Found: " + FormatByteCount(static_cast<double>(DriveFreeBytes(state.DriveNumber))) +
            ")",
        plat::MsgDlgType::Confirmation, plat::MsgDlgButtons::Ok);
    return false;
}

bool ConfirmCreateDir(InstallerState& state, const std::string& folder,
                      const std::function<void()>& refreshChooser) {
    // The folder entered and the one created can differ: the chooser passes the parent of
    // InstallDir here, while the question and the creation use InstallDir itself.
    if (plat::fs::SetCurrentDirectory(folder))
        return true;
    auto answer = plat::MessageDlg("Dir (" + state.InstallDir + ") Doesn't Exist, Create",
                                   plat::MsgDlgType::Confirmation, plat::MsgDlgButtons::YesNo);
    if (answer != plat::ModalResult::Yes)
        return false;
    // A folder that could not be made is not reported here: copying into it fails with
    // its own message, which stops the run.
    static_cast<void>(plat::fs::ForceDirectories(state.InstallDir, state.FoldersMade));
    if (refreshChooser)
        refreshChooser();
    return true;
}

} // namespace setup
