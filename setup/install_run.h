#pragma once

#include "platform/forms/application.h"
#include "setup/copy_one_file.h"
#include "setup/install_progress.h"
#include "setup/installer_state.h"

namespace setup {

enum class RunOutcome {
    Finished,    // the entries were worked through; CopyAborted tells success from failure
    ListMissing, // Setup.lst could not be opened: the warning has been shown
};

// Reads Setup.lst again from the top and installs every entry: copies its file, makes its
// shortcut when asked, deletes its source when the copy went through, and steps the
// progress bar three times (four with a shortcut). Shows the progress window while it
// runs and closes it however the run ends. Errors the run does not handle (a bad count
// line, a failed read of a head line or of a source) leave it as exceptions.
RunOutcome RunInstall(InstallerState& state, InstallProgress& progress,
                      MessagePump pumpMessages = plat::Application::ProcessMessages);

} // namespace setup
