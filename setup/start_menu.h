#pragma once

#include "setup/install_progress.h"
#include "setup/installer_state.h"

#include <string>

namespace setup {

// The maker whose Start Menu group holds the product's folder, and whose name leads the
// file names of the product's menu entries.
inline constexpr const char* kMakerGroup = "Dravo";

// The name of the user running the installer; empty when the system cannot tell, or for an
// install for all users, which makes the Start Menu folder take its shared form.
std::string GetLoginName();

// The product's Start Menu folder, without a trailing backslash: under the user's profile
// when `windowsFolder`\Profiles\`userName`\Start Menu\Programs exists, else the shared one.
std::string StartMenuFolderFor(const std::string& windowsFolder, const std::string& userName,
                               const std::string& productName);

// Works out the Start Menu folder and creates every missing level of it. A failure other
// than "already exists" is shown, and OK on that box sets CopyAborted. Steps the progress
// bar once whatever happened, and returns the folder.
std::string CreateStartMenuFolder(InstallerState& state, InstallProgress& progress);

// Whether the desktop's menu gets an entry beside a shortcut: only for a file that the run
// installed where the shortcut points, since a menu entry, unlike a shortcut, is offered to
// the user as something to start.
enum class MenuEntry { Written, Omitted };

// The files a shortcut step wrote, as host paths; empty for one it did not write.
struct ShortcutFiles {
    std::string shortcut;
    std::string menuEntry;
};

// Writes the shortcut `fileName`.lnk in the Start Menu folder, pointing at InstallDir +
// `fileName` with InstallDir's folder as working folder, replacing an older one. A
// shortcut that cannot be written is not reported. The desktop's menu gets the same
// entry (see CreateMenuEntry) when `menuEntry` says so. Gives what it wrote.
ShortcutFiles CreateShortcut(InstallerState& state, InstallProgress& progress,
                             const std::string& fileName, MenuEntry menuEntry = MenuEntry::Written);

} // namespace setup
