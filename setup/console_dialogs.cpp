/*
 * Installs itself as the dialog backend for its own lifetime and answers each message box by its
 * buttons alone, without waiting for anyone.
 */
#include "setup/console_dialogs.h"

#include <algorithm>
#include <ostream>

namespace setup {

ConsoleDialogs::ConsoleDialogs(std::ostream& errors)
    : errors_(errors), previous_(plat::SetDialogBackend(this)) {}

ConsoleDialogs::~ConsoleDialogs() {
    // Nested objects must end in reverse order, or a backend already gone would be put back.
    plat::SetDialogBackend(previous_);
}

plat::ModalResult ConsoleDialogs::Show(const plat::MessageBoxRequest& request) {
    if (request.buttons == plat::MsgDlgButtons::YesNo)
        return plat::ModalResult::Yes;
    errors_ << ConsoleLine(request.text) << std::endl;
    return request.buttons == plat::MsgDlgButtons::AbortIgnore ? plat::ModalResult::Abort
                                                               : plat::ModalResult::Ok;
}

std::string ConsoleLine(const std::string& text) {
    std::string line = "setup: " + text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

} // namespace setup
