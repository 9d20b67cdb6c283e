#include "pingtool/command_line.h"
#include "pingtool/main_form.h"
#include "pingtool/ping_handle_advice.h"
#include "pingtool/run_state.h"
#include "pingtool/splash_form.h"
#include "platform/forms/application.h"
#include "platform/forms/display.h"
#include "platform/fs/drives.h"

#include <QApplication>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (auto status = pingtool::AnswerCommandLine({argv + 1, argv + argc}, std::cout, std::cerr))
        return *status;
    if (!plat::fs::CheckDriveMapVariable(std::cerr))
        return 2;
    if (!plat::DisplayAvailable()) {
        std::cerr << "hostprobe: no display to show its window on (DISPLAY is not set); "
                     "hostprobe needs one\n";
        return 2;
    }
    QApplication app(argc, argv);
    // On Wayland the window's app ID ties it to its menu entry, which the desktop finds by
    // the desktop file's name.
    QGuiApplication::setDesktopFileName(QStringLiteral(HOSTPROBE_APP_ID));
    pingtool::RunState state;
    try {
        pingtool::TPingTstForm mainForm(state);
        pingtool::TForm5 splash;
        mainForm.Form5 = &splash;
        plat::Application::SetMainForm(&mainForm);
        mainForm.show();
        return plat::Application::Run();
    } catch (const std::exception& error) {
        // Without its echo client the window cannot exist; say why and end. Standard error
        // also gets the reason the box leaves out, and what the administrator can do.
        std::cerr << pingtool::PingHandleAdvice(error.what(), pingtool::ReadPingGroupRange());
        plat::Application::ShowException(error);
        return 1;
    }
}
