#include "setup/console_program.h"

#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "setup/admin/product_list.h"
#include "setup/admin/product_verify.h"
#include "setup/console_dialogs.h"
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
    if (command.mode == CommandLine::Mode::List)
        return admin::ListProducts(std::cout, std::cerr);
    if (command.mode == CommandLine::Mode::Verify)
        return admin::VerifyProduct(*command.verify, std::cout, std::cerr);
    QCoreApplication application(argc, argv);
    if (command.uninstall)
        return uninstall::UninstallUnattended(*command.uninstall, std::cerr);
    const std::string hostFolder = plat::fs::ProgramFolder();
    const std::optional<std::string> programFolder = ProgramFolderForSetup(hostFolder);
    if (!programFolder) {
        std::cerr << ConsoleLine(NoWindowsNameError(hostFolder)) << std::endl;
        return kInstallFailed;
    }
    return InstallUnattended(command, programFolder, std::cout, std::cerr);
}

} // namespace setup
