#pragma once

#include "setup/installer_state.h"

#include <cstdint>
#include <string>

namespace setup {

// Writes the desktop's menu entry for the installed file `fileName`, beside its Start
// Menu shortcut: the same target (InstallDir + `fileName`), named as the shortcut is, with
// the icon of the same base name (.png, else .svg) when one was installed into InstallDir.
// The shortcut is what the install promises, so a failure is told in one warning box and
// does not stop the run. Gives the host path of the entry written, empty when none was.
std::string CreateMenuEntry(const InstallerState& state, const std::string& fileName);

// The warning for a menu entry `file` (a host path) that could not be written.
void WarnMenuEntryFailure(uint32_t error, const std::string& file);

} // namespace setup
