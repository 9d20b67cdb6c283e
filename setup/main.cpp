#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/display.h"
#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "setup/admin/run_log.h"
#include "setup/command_line.h"
#include "setup/console_program.h"
#include "setup/install_scope.h"
#include "setup/list_file.h"
#include "setup/program_folder.h"
#include "setup/setup_program.h"
#include "setup/uninstall/uninstall_on_display.h"
#include "setup/uninstall/uninstall_status.h"

#include <QApplication>
#include <iostream>

namespace {

// The uninstall on the display, and with --log what it tells and each item in the log; a
// log that cannot be opened stops it before it asks anything.
int UninstallOnDisplayLogged(const setup::CommandLine& command, int argc, char** argv) {
    setup::admin::RunLog log;
    if (command.log) {
        if (const uint32_t error = log.Open(*command.log)) {
            plat::MessageDlg(setup::admin::LogOpenError(error, *command.log),
                             plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
            return setup::uninstall::kNotRemoved;
        }
        log.TellFailuresOn(std::cerr);
        log.Begin({argv + 1, argv + argc});
    }
    int status = 0;
    {
        setup::admin::LoggedStream items(nullptr, log);
        status = setup::uninstall::UninstallOnDisplay(*command.uninstall,
                                                      plat::Application::ProcessMessages,
                                                      log.IsOpen() ? &items : nullptr);
    }
    log.End(status);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (!plat::fs::CheckDriveMapVariable(std::cerr))
        return 2;
    // Read before any application object exists: only the wizard needs a display.
    const setup::CommandLine command = setup::ParseCommandLine({argv + 1, argv + argc});
    if (const auto refused = setup::TakeInstallScope(command, std::cerr))
        return *refused;
    if (command.mode != setup::CommandLine::Mode::Wizard)
        return setup::RunFromCommandLine(command, argc, argv);
    if (!plat::DisplayAvailable()) {
        std::cerr << (command.uninstall
                          ? "setup: no display to ask on (DISPLAY is not set); setup --uninstall "
                            "PRODUCT --unattended uninstalls without one\n"
                          : "setup: no display to show the wizard on (DISPLAY is not set); "
                            "setup --unattended installs without one\n");
        return 2;
    }
    QApplication app(argc, argv);
    // On Wayland the app ID names the program to the compositor, as the class does on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(SETUP_APP_ID));
    if (command.uninstall) {
        plat::Application::SetTitle("Setup");
        return UninstallOnDisplayLogged(command, argc, argv);
    }
    const std::string hostFolder = plat::fs::ProgramFolder();
    auto programFolder = setup::ProgramFolderForSetup(hostFolder);
    if (!programFolder) {
        plat::MessageDlg(setup::NoWindowsNameError(hostFolder), plat::MsgDlgType::Warning,
                         plat::MsgDlgButtons::Ok);
        return 1;
    }
    setup::SetupProgram program(*programFolder);
    program.ShowMainWindow();
    return plat::Application::Run();
}
