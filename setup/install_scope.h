#pragma once

#include "setup/command_line.h"

#include <iosfwd>
#include <optional>

namespace setup {

// Puts in force the folders the command works in: the user's, or with --all-users those of
// every user (see plat::fs::UseAllUsersFolders), which only root may change. Refuses
// --all-users to anyone else, and a test folder standing in for the system's that is not
// root's alone, with one line on `errors`; that is before anything is read or written. Gives
// the exit status of the refusal, or nothing when the command may go on.
std::optional<int> TakeInstallScope(const CommandLine& command, std::ostream& errors);

} // namespace setup
