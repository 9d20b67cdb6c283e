#include "setup/menu_entry.h"

#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/win_path.h"
#include "platform/shell/desktop_entry.h"
#include "setup/start_menu.h"

#include <filesystem>
#include <optional>

namespace setup {
namespace {

namespace fs = plat::fs;

// The host path of a Windows path, or nothing when it has none; the code is left in
// `error`.
std::optional<std::string> HostPath(const std::string& winPath, uint32_t& error) {
    const fs::Resolution resolution = fs::ResolveWinPath(winPath);
    error = resolution.error;
    if (error != fs::ERROR_SUCCESS)
        return std::nullopt;
    return resolution.host;
}

std::string BaseName(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// The icon installed beside the target, if any: its base name with .png, else .svg.
std::string IconBeside(const InstallerState& state, const std::string& fileName) {
    for (const char* extension : {".png", ".svg"}) {
        uint32_t error = 0;
        const auto icon = HostPath(state.InstallDir + BaseName(fileName) + extension, error);
        if (icon && std::filesystem::is_regular_file(*icon))
            return *icon;
    }
    return {};
}

// The entry's content, or the Windows code of why it has none.
std::optional<plat::DesktopEntry> EntryFor(const InstallerState& state, const std::string& fileName,
                                           uint32_t& error) {
    const auto target = HostPath(state.InstallDir + fileName, error);
    if (!target)
        return std::nullopt;
    const auto folder = HostPath(fs::ExtractFolderPart(state.InstallDir), error);
    if (!folder)
        return std::nullopt;
    return plat::DesktopEntry{plat::KindOfTarget(*target), fileName, *target, *folder,
                              IconBeside(state, fileName)};
}

} // namespace

std::string CreateMenuEntry(const InstallerState& state, const std::string& fileName) {
    const std::filesystem::path file =
        plat::ApplicationsFolder() /
        plat::DesktopEntryFileName(kMakerGroup, state.ProductName, fileName);
    uint32_t error = 0;
    if (const auto entry = EntryFor(state, fileName, error))
        error = plat::SaveDesktopEntry(*entry, file);
    if (error == fs::ERROR_SUCCESS)
        return file.string();
    WarnMenuEntryFailure(error, file.string());
    return {};
}

void WarnMenuEntryFailure(uint32_t error, const std::string& file) {
    plat::MessageDlg("Error (" + std::to_string(error) + ") Could Not Create Menu Entry: " + file,
                     plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

} // namespace setup
