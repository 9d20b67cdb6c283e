/*
 * Decides whether a path lies where an install writes shortcuts, menu entries or the uninstaller.
 * Shortcuts are matched against the Programs folders, resolved to host paths and kept after the
 * first use; the other two are compared with a single expected place.
 */
#include "setup/uninstall/written_places.h"

#include "platform/fs/drives.h"
#include "platform/fs/folder_walk.h"
#include "platform/fs/system_folders.h"
#include "platform/fs/system_info.h"
#include "setup/record/record_store.h"

#include <vector>

namespace setup::uninstall {
namespace {

namespace fs = plat::fs;

// The host paths of the Start Menu's Programs folders that can hold the product's folder.
std::vector<std::string> ProgramsFolders() {
    const std::string windows = fs::GetWindowsDirectory();
    std::vector<std::string> folders;
    std::vector<std::string> winFolders{windows + "\\Start Menu\\Programs"};
    // An install for all users writes the shared folder alone.
    if (const auto user = fs::GetUserName(); user && !fs::AllUsersFolders())
        winFolders.push_back(windows + "\\Profiles\\" + *user + "\\Start Menu\\Programs");
    // A folder that does not resolve is left out, so no shortcut counts as being in place there.
    for (const std::string& winFolder : winFolders)
        if (const fs::Resolution host = fs::ResolveWinPath(winFolder); host.error == 0)
            folders.push_back(host.host);
    return folders;
}

// The slash check keeps /m/Programs2/a.lnk from passing as below /m/Programs, and the length check
// asks for a name after the slash.
bool Below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path.starts_with(folder) &&
           path[folder.size()] == '/';
}

} // namespace

bool ShortcutPlaces::Hold(const std::string& path) const {
    if (!fs::IsPlainAbsolutePath(path) || !path.ends_with(".lnk"))
        return false;
    // An empty list counts as found too and is not looked up again. This const call writes the
    // member without a lock.
    if (!programsFolders_)
        programsFolders_ = ProgramsFolders();
    for (const std::string& folder : *programsFolders_)
        if (Below(path, folder))
            return true;
    return false;
}

// Comparing the parent folder admits direct children only, not entries in subfolders.
bool InMenuEntryPlace(const std::string& path) {
    return fs::IsPlainAbsolutePath(path) && path.ends_with(".desktop") &&
           fs::ParentFolder(path) == fs::MenuEntriesHome() + "/applications";
}

bool InUninstallerPlace(const std::string& product, const std::string& path) {
    return path == record::UninstallerFile(product);
}

} // namespace setup::uninstall
