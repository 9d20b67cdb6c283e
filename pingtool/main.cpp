#include "pingtool/main_form.h"
#include "pingtool/run_state.h"
#include "platform/forms/application.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pingtool::RunState state;
    try {
        pingtool::TPingTstForm mainForm(state);
        mainForm.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Without its echo client the window cannot exist; say why and end.
        plat::Application::ShowException(error);
        return 1;
    }
}
