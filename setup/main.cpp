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
    // The program ends when the backdrop closes or a handler ends it, not when some
    // window happens to be the last one visible.
    QApplication::setQuitOnLastWindowClosed(false);
    auto programFolder = plat::fs::HostToWinPath(plat::fs::ProgramFolder());
    if (!programFolder) {
        // Outside every mapped drive the list beside the program cannot be named.
        plat::MessageDlg(setup::kListReadError, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
        return 1;
    }
    setup::SetupProgram program(*programFolder);
    program.ShowMainWindow();
    return QApplication::exec();
}
