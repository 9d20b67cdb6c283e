#include "platform/forms/application.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/qtext.h"

#include <QApplication>
#include <QPointer>

namespace plat {
namespace {

bool terminated = false;
// Handlers running at this moment, nested ones included; 0 means control is in a loop
// with none of our code on the stack below it.
int handlerDepth = 0;
unsigned handlerFailures = 0;
bool running = false;
QPointer<Form> mainForm;
std::string title;

// Ends the outermost loop. Only `exit` is used, never `quit`, which would close every
// window on its way; by now no handler and no box of ours is left to care.
void EndIfAsked() {
    if (terminated && running && handlerDepth == 0)
        QCoreApplication::exit(0);
}

} // namespace

void Application::SetMainForm(Form* form) {
    mainForm = form;
}

int Application::Run() {
    // The program ends when the main window closes or a handler ends it, not when some
    // window happens to be the last one visible.
    QApplication::setQuitOnLastWindowClosed(false);
    if (terminated)
        return 0;
    running = true;
    const int code = QApplication::exec();
    running = false;
    return code;
}

const Form* Application::MainForm() {
    return mainForm;
}

void Application::ProcessMessages() {
    QCoreApplication::processEvents();
}

void Application::Terminate() {
    terminated = true;
    EndIfAsked();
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

unsigned Application::HandlerFailures() {
    return handlerFailures;
}

void Application::SetTitle(const std::string& text) {
    // Kept to ourselves: handed to Qt as the display name, it would be appended to every
    // window title.
    title = text;
}

std::string Application::Title() {
    return title.empty() ? FromQ(QCoreApplication::applicationName()) : title;
}

void Application::EnterHandler() {
    ++handlerDepth;
}

void Application::LeaveHandler() {
    --handlerDepth;
    EndIfAsked();
}

void Application::HandlerFailed(const std::exception& error) {
    ++handlerFailures;
    ShowException(error);
}

} // namespace plat
