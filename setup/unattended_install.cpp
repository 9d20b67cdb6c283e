#include "setup/unattended_install.h"

#include "platform/fs/drives.h"
#include "platform/fs/win_path.h"
#include "setup/checks.h"
#include "setup/console_dialogs.h"
#include "setup/install_run.h"
#include "setup/unattended_opening.h"
#include "setup/wizard_texts.h"

#include <ostream>

namespace setup {
namespace {

// The install run's progress, where only the items can be told: each installed file's
// Windows path a line on `out`, and each item a line on `items`, when they are given.
class ConsoleProgress : public NoProgress {
public:
    ConsoleProgress(std::ostream* out, std::ostream* items) : out_(out), items_(items) {}
    void FileInstalled(const std::string& target) override {
        if (out_)
            *out_ << target << std::endl;
        Item("installed: " + target);
    }
    // A shortcut is named in Windows form, as the install names its files; a menu entry,
    // which is the host's own, by its host path.
    void ShortcutWritten(const std::string& host) override {
        Item("shortcut written: " + plat::fs::HostToWinPath(host).value_or(host));
    }
    void MenuEntryWritten(const std::string& host) override { Item("menu entry written: " + host); }

private:
    void Item(const std::string& line) {
        if (items_)
            *items_ << line << std::endl;
    }

    std::ostream* out_;
    std::ostream* items_;
};

class UnattendedInstall {
public:
    UnattendedInstall(const CommandLine& command, std::ostream& out, std::ostream& errors,
                      std::ostream* items)
        : command_(command), errors_(errors), progress_(command.verbose ? &out : nullptr, items) {}

    int Run(const std::optional<std::string>& programFolder) {
        if (!OpenUnattendedRun(command_, programFolder, state_) || !DestinationAccepted())
            return kInstallFailed;
        return Install();
    }

private:
    // The destination chooser's checks after the opening's, in its order; the first that
    // fails has warned.
    bool DestinationAccepted() {
        return CheckDriveExists(state_) && CheckFreeSpace(state_) &&
               ConfirmCreateDir(state_, state_.InstallDir, {});
    }

    int Install() {
        try {
            // Either has said why in its one line.
            const RunOutcome outcome = RunInstall(state_, progress_, Services());
            if (outcome == RunOutcome::ListMissing || outcome == RunOutcome::Busy)
                return kInstallFailed;
        } catch (const std::exception& error) {
            // As in the wizard: the reason, then the failure page.
            errors_ << ConsoleLine(error.what()) << std::endl;
            state_.CopyAborted = true;
        }
        if (!state_.CopyAborted)
            return kInstalled;
        errors_ << ConsoleLine(std::string(kFailedHeading) + " " + kAbortedSentence + " " +
                               RestartSentence(state_.ProductName))
                << std::endl;
        return kInstallFailed;
    }

    // No window, and so no Cancel, waits on the pump here: the copy makes no pass of it.
    static RunServices Services() {
        RunServices services;
        services.pumpMessages = [] {
        };
        return services;
    }

    const CommandLine& command_;
    std::ostream& errors_;
    InstallerState state_;
    ConsoleProgress progress_;
};

} // namespace

int InstallUnattended(const CommandLine& command, const std::optional<std::string>& programFolder,
                      std::ostream& out, std::ostream& errors, std::ostream* items) {
    ConsoleDialogs dialogs(errors);
    try {
        UnattendedInstall install(command, out, errors, items);
        return install.Run(programFolder);
    } catch (const std::exception& error) {
        // A failed read of the list's head, before anything was installed.
        errors << ConsoleLine(error.what()) << std::endl;
        return kInstallFailed;
    }
}

} // namespace setup
