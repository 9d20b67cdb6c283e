#pragma once

#include "platform/forms/application.h"
#include "setup/shared_run.h"

#include <string>

namespace setup::uninstall {

// The caption of the uninstall's progress window.
inline constexpr const char* kUninstallProgressCaption = "Olvane Uninstall Progress";

// Uninstalls `product` with its questions and progress on the display, the application
// object made: a warning when there is no such product; the confirmation, whose No
// removes nothing; the install's progress window, whose bar steps once per item and
// whose Cancel, served by `pumpMessages` before each item, stops the removal with the
// record kept; and a last box that tells how it ended and names what was kept. Gives the
// exit status of UninstallStatus. With `log`, each box's text is a line there ("setup: " and
// the text, the answer to the question after it), and so is what became of each item the
// moment it is done with (see ItemDoneLine).
int UninstallOnDisplay(const std::string& product,
                       MessagePump pumpMessages = plat::Application::ProcessMessages,
                       std::ostream* log = nullptr);

} // namespace setup::uninstall
