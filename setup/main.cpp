#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "setup/list_file.h"
#include "setup/setup_program.h"

#include <QApplication>
#include <iostream>

int main(int argc, char** argv) {
    if (!plat::fs::CheckDriveMapVariable(std::cerr))
        return 2;
    QApplication app(argc, argv);
    auto programFolder = plat::fs::HostToWinPath(plat::fs::ProgramFolder());
    if (!programFolder) {
        // Outside every mapped drive the list beside the program cannot be named.
        plat::MessageDlg(setup::kListReadError, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
        return 1;
    }
    setup::SetupProgram program(*programFolder);
    program.ShowMainWindow();
    return plat::Application::Run();
}
