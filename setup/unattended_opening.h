#pragma once

#include "setup/command_line.h"
#include "setup/installer_state.h"

#include <optional>
#include <string>

namespace setup {

// The opening of a run without a display, the same for the install and its dry run so that
// neither stops where the other would not: the head of Setup.lst in `programFolder` (the
// installer's folder in Windows form; nothing when it has none) gives the product's name,
// which must be text, and the bytes it needs; the command's destination (--dir, or the
// wizard's default) must hold no character a folder name cannot. Fills SetupDir,
// ProductName, RequiredBytes, InstallDir (as given, without a trailing backslash) and the
// destination's drive in `state`. Gives false after warning at the first check that fails;
// a list that cannot be read at all may also throw, as ReadListHead does.
[[nodiscard]] bool OpenUnattendedRun(const CommandLine& command,
                                     const std::optional<std::string>& programFolder,
                                     InstallerState& state);

} // namespace setup
