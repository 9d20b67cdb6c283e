/*
 * Settles whose folders the command uses before it runs: the root check comes first, then the
 * switch of folders, and a refusal at either becomes an exit status.
 */
#include "setup/install_scope.h"

#include "platform/fs/system_folders.h"
#include "setup/console_dialogs.h"
#include "setup/unattended_install.h"

#include <ostream>
#include <unistd.h>

namespace setup {

std::optional<int> TakeInstallScope(const CommandLine& command, std::ostream& errors) {
    // Help and a bad command line pass without the root check, so `--all-users --help` works for
    // every user.
    if (!command.allUsers || command.mode == CommandLine::Mode::Help ||
        command.mode == CommandLine::Mode::Bad)
        return std::nullopt;
    if (::geteuid() != 0) {
        errors << ConsoleLine("--all-users installs and uninstalls for every user of this "
                              "machine, which only root may do; run it as root")
               << std::endl;
        return kInstallFailed;
    }
    // A value here is the problem's text; none means the folders are switched.
    if (auto problem = plat::fs::UseAllUsersFolders()) {
        errors << ConsoleLine(*problem) << std::endl;
        return kBadCommandLine;
    }
    return std::nullopt;
}

} // namespace setup
