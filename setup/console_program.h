#pragma once

#include "setup/command_line.h"

namespace setup {

// setup run with a command line that does not ask for the wizard: prints the usage for
// --help or a bad command line, lists the installed products or verifies one, and otherwise
// installs, or uninstalls, unattended. Nothing here needs a display: the application object
// is Qt's core one, which loads no window system at all. Gives the exit status.
int RunFromCommandLine(const CommandLine& command, int argc, char** argv);

} // namespace setup
