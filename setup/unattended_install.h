#pragma once

#include "setup/command_line.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace setup {

// Exit statuses of setup run from a command line.
enum ExitStatus : int {
    kInstalled = 0,      // the install completed
    kInstallFailed = 1,  // a check, the list file or the install run failed
    kBadCommandLine = 2, // the command line could not be read
};

// Installs without a display or questions, as the wizard would with its defaults: reads
// the head of Setup.lst in `programFolder` (the installer's folder in Windows form;
// nothing when it has none), takes the command's destination or the wizard's default,
// checks the drive, the free space and the folder in the destination chooser's order
// (making a missing folder), then runs the install with its shortcuts. Every warning is
// one line on `errors`; a failed run adds the failure page's text. With --verbose each
// installed file's Windows path is a line on `out`. With `items`, each installed file
// ("installed: " and its Windows path), shortcut ("shortcut written: " and its Windows
// path) and menu entry ("menu entry written: " and its host path) is a line there as it is
// done. Gives the exit
// status.
int InstallUnattended(const CommandLine& command, const std::optional<std::string>& programFolder,
                      std::ostream& out, std::ostream& errors, std::ostream* items = nullptr);

} // namespace setup
