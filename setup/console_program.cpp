#include "setup/console_program.h"

#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "setup/admin/product_list.h"
#include "setup/admin/product_verify.h"
#include "setup/admin/run_log.h"
#include "setup/console_dialogs.h"
#include "setup/dry_run.h"
#include "setup/list_file.h"
#include "setup/program_folder.h"
#include "setup/unattended_install.h"
#include "setup/uninstall/unattended_uninstall.h"

#include <QCoreApplication>
#include <iostream>

namespace setup {
namespace {

// The install, dry run or uninstall without questions, its warnings on `errors` and each
// item on `items` when given. `drivesUnmade` are the default drive's folders that a dry run
// left unmade.
int RunUnattended(const CommandLine& command, const std::vector<std::string>& drivesUnmade,
                  std::ostream& errors, std::ostream* items) {
    if (command.uninstall)
        return uninstall::UninstallUnattended(*command.uninstall, errors, items);
    const std::string hostFolder = plat::fs::ProgramFolder();
    const std::optional<std::string> programFolder = ProgramFolderForSetup(hostFolder);
    if (!programFolder) {
        errors << ConsoleLine(NoWindowsNameError(hostFolder)) << std::endl;
        return kInstallFailed;
    }
    if (command.dryRun)
        return DryRunUnattended(command, programFolder, drivesUnmade, std::cout, errors);
    return InstallUnattended(command, programFolder, std::cout, errors, items);
}

// The same, with what it prints on standard error and its items also in `log` when open.
int RunLogged(const CommandLine& command, const std::vector<std::string>& drivesUnmade,
              admin::RunLog& log) {
    admin::LoggedStream errors(&std::cerr, log);
    admin::LoggedStream items(nullptr, log);
    return RunUnattended(command, drivesUnmade, errors, log.IsOpen() ? &items : nullptr);
}

} // namespace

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
    // A log that cannot be written stops the run before it does anything.
    admin::RunLog log;
    if (command.log) {
        if (const uint32_t error = log.Open(*command.log)) {
            std::cerr << ConsoleLine(admin::LogOpenError(error, *command.log)) << std::endl;
            return kInstallFailed;
        }
        log.TellFailuresOn(std::cerr);
        log.Begin({argv + 1, argv + argc});
    }
    // A dry run makes not even the default drive's folders.
    const std::vector<std::string> drivesUnmade =
        command.dryRun ? plat::fs::UseDriveMapUnmade() : std::vector<std::string>{};
    QCoreApplication application(argc, argv);
    const int status = RunLogged(command, drivesUnmade, log);
    log.End(status);
    return status;
}

} // namespace setup
