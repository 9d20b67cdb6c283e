#pragma once

#include <optional>
#include <string>

namespace plat::fs {

// Where the installer keeps what it makes beside the installed files (its records, the
// desktop's menu entries, the default drive C:): in the running user's data folder, or,
// for an install for every user of the machine, in the system's folders, which only root
// may write:
//
//   records          UserDataHome()     /var/lib
//   menu entries     UserDataHome()     /usr/local/share   (each + "/applications")
//   drive C:         UserDataHome()     /opt               (each + "/Olvane/drive_c")
//
// For all users these lie below "/", or below the folder OLVANE_SYSTEM_ROOT names, so that
// tests can stand a system of their own in for the real one. That folder is honoured only
// when it and every folder on its way belong to root and no one else may write them (a
// folder with the sticky bit, such as /tmp, may be writable by all: no one but root can
// move root's names in it): whatever lies there, root put there, so it is no less trusted
// than /var/lib itself.

// Puts the folders of every user in force for this process; gives why they cannot be
// (OLVANE_SYSTEM_ROOT not honoured) and leaves the user's in force then.
std::optional<std::string> UseAllUsersFolders();
bool AllUsersFolders();
// Puts the user's folders back in force (for tests).
void UseUserFolders();

std::string RecordsHome();
std::string MenuEntriesHome();
std::string DriveHome();

// Why the host folder `folder` cannot be trusted as root's alone; nothing when it can.
std::optional<std::string> NotRootsAlone(const std::string& folder);

} // namespace plat::fs
