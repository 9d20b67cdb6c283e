/*
 * Checks the opening of a run step by step, filling the state as it goes and stopping at the first
 * check that fails. A false result can therefore leave the state partly filled, for instance with
 * SetupDir alone.
 */
#include "setup/unattended_opening.h"

#include "platform/forms/dialogs.h"
#include "platform/fs/win_path.h"
#include "setup/checks.h"
#include "setup/install_run.h"
#include "setup/list_file.h"
#include "setup/wizard_texts.h"

namespace setup {
namespace {

// Gives false whatever the answer to the box, so that a failed check can warn and return in one
// statement.
bool Warned(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
    return false;
}

} // namespace

bool OpenUnattendedRun(const CommandLine& command, const std::optional<std::string>& programFolder,
                       InstallerState& state) {
    // Outside every mapped drive the list beside the program cannot be named.
    if (!programFolder)
        return Warned(kListReadError);
    state.SetupDir = plat::fs::WithTrailingBackslash(*programFolder);
    const std::optional<ListHead> head = ReadListHead(state.SetupDir);
    if (!head)
        return Warned(kListReadError);
    if (!ProductNameIsText(head->ProductName))
        return Warned(kProductNameNotText);
    state.ProductName = head->ProductName;
    state.RequiredBytes = head->RequiredBytes;
    // Zero means no bad character was found; any other value is its position, which goes into the
    // warning. Only a destination from the command is checked, not the default.
    if (command.dir)
        if (const int position = FindInvalidPathChar(*command.dir))
            return Warned(InvalidPathCharText(position));
    state.InstallDir = command.dir.value_or(DefaultDestination(state.ProductName));
    SetDestinationDrive(state, state.InstallDir);
    return true;
}

} // namespace setup
