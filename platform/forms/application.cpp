#include "platform/forms/application.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"

#include <QApplication>

namespace plat {
namespace {
bool terminated = false;
}

void Application::ProcessMessages() {
    QCoreApplication::processEvents();
}

void Application::Terminate() {
    terminated = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Application::Terminated() {
    return terminated;
}

void Application::ResetTerminated() {
    terminated = false;
}

void Application::ShowException(const std::exception& error) {
    MessageDlg(error.what(), MsgDlgType::Error, MsgDlgButtons::Ok);
}

void Application::SetTitle(const std::string& title) {
    QApplication::setApplicationName(ToQ(title));
    QApplication::setApplicationDisplayName(ToQ(title));
}

std::string Application::Title() {
    return FromQ(QApplication::applicationName());
}

} // namespace plat
