#pragma once

#include "setup/installer_state.h"

#include <string>

namespace setup {

// Writes the desktop's menu entry for the installed file `fileName`, beside its Start
// Menu shortcut: the same target (InstallDir + `fileName`), named as the shortcut is, with
// the icon of the same base name (.png, else .svg) when one was installed into InstallDir.
// The shortcut is what the install promises, so a failure is told in one warning box and
// does not stop the run.
void CreateMenuEntry(const InstallerState& state, const std::string& fileName);

} // namespace setup
