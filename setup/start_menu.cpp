#include "setup/start_menu.h"

#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "platform/fs/system_folders.h"
#include "platform/fs/system_info.h"
#include "platform/fs/win_path.h"
#include "platform/shell/shell_link.h"
#include "setup/menu_entry.h"

namespace setup {
namespace {

namespace fs = plat::fs;

// Creates each missing level of `folder`, parents first, adding the host path of each it
// made to `made`. A level that already exists, or that reports it does (183), is passed
// over; the first other failure stops the work and gives its code.
uint32_t CreateEveryLevel(const std::string& folder, std::vector<std::string>& made) {
    fs::ParsedWinPath parsed = fs::ParseWinPath(folder);
    std::string level = parsed.drive ? std::string{parsed.drive, ':'} : std::string();
    if (parsed.rooted)
        level += "\\";
    for (const auto& component : parsed.components) {
        level += component;
        if (!fs::DirectoryExists(level)) {
            std::string host;
            if (fs::CreateDirectory(level, host))
                made.push_back(std::move(host));
            else if (fs::GetLastError() != fs::ERROR_ALREADY_EXISTS)
                return fs::GetLastError();
        }
        level += "\\";
    }
    return fs::ERROR_SUCCESS;
}

} // namespace

std::string GetLoginName() {
    // An install for every user puts its shortcuts in the shared folder.
    if (fs::AllUsersFolders())
        return {};
    return fs::GetUserName().value_or(std::string());
}

std::string StartMenuFolderFor(const std::string& windowsFolder, const std::string& userName,
                               const std::string& productName) {
    const std::string profile = windowsFolder + "\\Profiles\\" + userName;
    const std::string tail =
        "\\Start Menu\\Programs\\" + std::string(kMakerGroup) + "\\" + productName;
    if (fs::DirectoryExists(profile + "\\Start Menu\\Programs"))
        return plat::Trim(profile) + tail;
    return windowsFolder + tail;
}

std::string CreateStartMenuFolder(InstallerState& state, InstallProgress& progress) {
    const std::string windowsFolder = plat::Trim(fs::GetWindowsDirectory());
    const std::string folder = StartMenuFolderFor(windowsFolder, GetLoginName(), state.ProductName);
    if (uint32_t code = CreateEveryLevel(folder, state.FoldersMade)) {
        auto answer = plat::MessageDlg("Error (" + std::to_string(code) + ") With Dir: " + folder,
                                       plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
        if (answer == plat::ModalResult::Ok)
            state.CopyAborted = true;
    }
    progress.StepIt();
    return folder;
}

ShortcutFiles CreateShortcut(InstallerState& state, InstallProgress& progress,
                             const std::string& fileName, MenuEntry menuEntry) {
    const std::string folder = CreateStartMenuFolder(state, progress);
    const plat::ShellLink link{state.InstallDir + fileName,
                               fs::ExtractFolderPart(state.InstallDir)};
    const std::string shortcut =
        fs::ExtractFolderPart(folder) + state.ProductName + "\\" + fileName + ".lnk";
    const fs::Resolution host = fs::ResolveWinPath(shortcut);
    ShortcutFiles written;
    // Like the shell's link object, a shortcut that cannot be saved is no reason to stop
    // the run: the user simply finds no shortcut.
    if (host.error == fs::ERROR_SUCCESS &&
        plat::SaveShellLink(link, host.host) == fs::ERROR_SUCCESS)
        written.shortcut = host.host;
    if (menuEntry == MenuEntry::Written)
        written.menuEntry = CreateMenuEntry(state, fileName);
    return written;
}

} // namespace setup
