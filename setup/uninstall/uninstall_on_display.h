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
// exit status of UninstallStatus.
int UninstallOnDisplay(const std::string& product,
                       MessagePump pumpMessages = plat::Application::ProcessMessages);

} // namespace setup::uninstall
