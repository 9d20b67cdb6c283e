#include "setup/console_program.h"

#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "setup/console_dialogs.h"
#include "setup/dry_run.h"
#include "setup/list_file.h"
#include "setup/program_folder.h"
#include "setup/unattended_install.h"
#include "setup/uninstall/unattended_uninstall.h"

#include <QCoreApplication>
#include <iostream>

namespace setup {

int RunFromCommandLine(const CommandLine& command, int argc, char** argv) {
    if (command.mode == CommandLine::Mode::Help) {
        std::cout << UsageText();
        return kInstalled;
    }
    if (command.mode == CommandLine::Mode::Bad) {
        std::cerr << ConsoleLine(command.problem) << "\n" << UsageText();
        return kBadCommandLine;
    }
    // A dry run makes not even the default drive's folders.
    const std::vector<std::string> drivesUnmade =
        command.dryRun ? plat::fs::UseDriveMapUnmade() : std::vector<std::string>{};
    QCoreApplication application(argc, argv);
    if (command.uninstall)
        return uninstall::UninstallUnattended(*command.uninstall, std::cerr);
    const std::string hostFolder = plat::fs::ProgramFolder();
    const std::optional<std::string> programFolder = ProgramFolderForSetup(hostFolder);
    if (!programFolder) {
        std::cerr << ConsoleLine(NoWindowsNameError(hostFolder)) << std::endl;
        return kInstallFailed;
    }
    if (command.dryRun)
        return DryRunUnattended(command, programFolder, drivesUnmade, std::cout, std::cerr);
    return InstallUnattended(command, programFolder, std::cout, std::cerr);
}

} // namespace setup
