#include "setup/dry_run.h"

#include "platform/base/shown_text.h"
#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "platform/fs/sys.h"
#include "platform/fs/system_info.h"
#include "platform/fs/win_path.h"
#include "platform/shell/desktop_entry.h"
#include "setup/checks.h"
#include "setup/console_dialogs.h"
#include "setup/install_run.h"
#include "setup/list_file.h"
#include "setup/program_folder.h"
#include "setup/record/record_store.h"
#include "setup/start_menu.h"
#include "setup/unattended_install.h"
#include "setup/unattended_opening.h"
#include "setup/wizard_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <sys/stat.h>

namespace setup {
namespace {

namespace fs = plat::fs;

void Warn(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

// A Windows path and, in brackets, where it lies on this machine.
std::string BothForms(const std::string& winPath) {
    const fs::Resolution host = fs::ResolveWinPath(winPath);
    return winPath + " (" + (host.error == fs::ERROR_SUCCESS ? host.host : "no host path") + ")";
}

// The nearest folder at or above the host path `path` that is there.
std::string NearestExisting(std::string path) {
    while (path.size() > 1 && !fs::sys::Stat(path).Ok())
        path = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    return path;
}

class DryRun {
public:
    DryRun(const CommandLine& command, const std::vector<std::string>& drivesUnmade,
           std::ostream& out, std::ostream& errors)
        : command_(command), drivesUnmade_(drivesUnmade), out_(out), errors_(errors) {}

    int Run(const std::optional<std::string>& programFolder) {
        if (!OpenUnattendedRun(command_, programFolder, state_) || !DestinationAccepted())
            return kInstallFailed;
        for (const std::string& folder : drivesUnmade_) {
            told_.insert(plat::UpperCase(folder));
            out_ << "make folder " << folder << "\n";
        }
        ListInstallFolder();
        try {
            return ListEntries() ? ListEverRecorded() : kInstallFailed;
        } catch (const std::exception& error) {
            // As in the install run: the reason, then the failure page.
            errors_ << ConsoleLine(error.what()) << "\n";
            FailurePage();
            return kInstallFailed;
        }
    }

private:
    // The install's checks in its order; the first that fails has warned as it does there.
    bool DestinationAccepted() {
        // The install adds the backslash when it starts; its checks and boxes name the folder
        // as given.
        state_.InstallDir = fs::WithTrailingBackslash(state_.InstallDir);
        if (!DriveUnmade() && !CheckDriveExists(state_))
            return false;
        const double found = static_cast<double>(FreeBytes());
        if (found < state_.RequiredBytes + 1) {
            // The same box as the install's, from the same figures.
            fs::ScopedDriveMap asFound(DriveMapForSpace());
            return CheckFreeSpace(state_);
        }
        out_ << "space: need " << WholeBytes(state_.RequiredBytes) << " bytes, found "
             << WholeBytes(found) << " bytes\n";
        return true;
    }

    static std::string WholeBytes(double bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", std::floor(bytes));
        return text;
    }

    // Whether the destination's drive is the default one that the install makes on its start.
    bool DriveUnmade() const {
        const auto folder =
            fs::Drives().find(plat::UpperCase(std::string(1, state_.DriveLetter))[0]);
        return folder != fs::Drives().end() && std::find(drivesUnmade_.begin(), drivesUnmade_.end(),
                                                         folder->second) != drivesUnmade_.end();
    }

    // The map under which the drive's free space is read: a drive not made yet is read where
    // it would be made.
    fs::DriveMap DriveMapForSpace() const {
        fs::DriveMap map = fs::Drives();
        if (DriveUnmade()) {
            const char letter = plat::UpperCase(std::string(1, state_.DriveLetter))[0];
            map[letter] = NearestExisting(map[letter]);
        }
        return map;
    }

    int64_t FreeBytes() const {
        fs::ScopedDriveMap asFound(DriveMapForSpace());
        return DriveFreeBytes(state_.DriveNumber);
    }

    // The missing levels of the Windows folder `folder`, each told once as a folder to make.
    void ListFoldersToMake(const std::string& folder) {
        const fs::ParsedWinPath parsed = fs::ParseWinPath(folder);
        std::string level = parsed.drive ? std::string{parsed.drive, ':'} : std::string();
        if (parsed.rooted)
            level += "\\";
        for (const std::string& component : parsed.components) {
            level += component + "\\";
            if (fs::DirectoryExists(level))
                continue;
            // Told once, by the folder it would be on this machine, in any case of its name.
            const fs::Resolution host = fs::ResolveWinPath(level);
            const std::string made = host.error == fs::ERROR_SUCCESS ? host.host : level;
            if (told_.insert(plat::UpperCase(made)).second)
                out_ << "make folder " << level << " (" << made << ")\n";
        }
    }

    void ListInstallFolder() { ListFoldersToMake(state_.InstallDir); }

    // Each entry as the install would take it; false where the install would stop.
    bool ListEntries() {
        ListFileReader reader;
        if (!reader.Open(state_.SetupDir)) {
            Warn(kListReadError);
            return false;
        }
        reader.ReadHead();
        reader.ReadCount();
        while (!reader.AtEnd()) {
            const EntryLine line = reader.ReadEntry();
            if (line.readError) {
                Warn(kListReadError);
                return false;
            }
            if (line.kind == EntryLine::Kind::Invalid)
                Warn("Invalid Line In Setup.Lst File, Skipped: " + line.text);
            if (line.kind == EntryLine::Kind::Entry && !ListEntry(line.entry))
                return false;
        }
        return true;
    }

    bool ListEntry(const setup::ListEntry& entry) {
        const std::string source = state_.SetupDir + entry.SourceName;
        const std::string folder = *ResolveTargetFolder(entry.FolderSpec, state_.InstallDir);
        const std::string target = folder + entry.TargetName;
        if (const uint32_t code = SourceProblem(source)) {
            Warn("Error (" + std::to_string(code) +
                 ") Could Not Open File: " + ShownWithFolderNote(source));
            FailurePage();
            return false;
        }
        ListFoldersToMake(folder);
        const fs::Resolution host = fs::ResolveWinPath(target);
        const bool there = host.error == fs::ERROR_SUCCESS && fs::sys::Lstat(host.host).Ok();
        out_ << "install " << source << " as " << BothForms(target) << ", "
             << (there ? "replacing the file there" : "new") << "\n";
        if (entry.ShortcutFlag == "1")
            ListShortcut(entry.TargetName,
                         plat::SameText(target, state_.InstallDir + entry.TargetName));
        return true;
    }

    void FailurePage() {
        errors_ << ConsoleLine(std::string(kFailedHeading) + " " + kAbortedSentence + " " +
                               RestartSentence(state_.ProductName))
                << "\n";
    }

    // Why the install could not open `source`: 0 when it is a regular file there.
    static uint32_t SourceProblem(const std::string& source) {
        const fs::Resolution host = fs::ResolveWinPath(source);
        if (host.error != fs::ERROR_SUCCESS)
            return host.error;
        auto seen = fs::sys::Stat(host.host);
        if (!seen.Ok())
            return seen.WinError(fs::IoStep::Open) == fs::ERROR_FILE_NOT_FOUND
                       ? fs::ERROR_FILE_NOT_FOUND
                       : fs::ERROR_ACCESS_DENIED;
        return S_ISREG(seen.Value().st_mode) ? fs::ERROR_SUCCESS : fs::ERROR_ACCESS_DENIED;
    }

    void ListShortcut(const std::string& fileName, bool installedThere) {
        const std::string folder = StartMenuFolderFor(plat::Trim(fs::GetWindowsDirectory()),
                                                      GetLoginName(), state_.ProductName);
        ListFoldersToMake(folder);
        out_ << "write shortcut " << BothForms(folder + "\\" + fileName + ".lnk") << "\n";
        if (installedThere)
            out_ << "write menu entry "
                 << (plat::ApplicationsFolder() /
                     plat::DesktopEntryFileName(kMakerGroup, state_.ProductName, fileName))
                        .string()
                 << "\n";
    }

    // What every install writes at its end.
    int ListEverRecorded() {
        const std::string product = plat::ShownAsUtf8(state_.ProductName);
        out_ << "write record " << record::RecordFile(product) << "\n"
             << "write uninstaller " << record::UninstallerFile(product) << "\n"
             << "write menu entry "
             << (plat::ApplicationsFolder() /
                 plat::UninstallEntryFileName(kMakerGroup, state_.ProductName))
                    .string()
             << "\n";
        return kInstalled;
    }

    const CommandLine& command_;
    const std::vector<std::string>& drivesUnmade_;
    std::ostream& out_;
    std::ostream& errors_;
    InstallerState state_;
    std::set<std::string> told_;
};

} // namespace

int DryRunUnattended(const CommandLine& command, const std::optional<std::string>& programFolder,
                     const std::vector<std::string>& drivesUnmade, std::ostream& out,
                     std::ostream& errors) {
    ConsoleDialogs dialogs(errors);
    try {
        DryRun dryRun(command, drivesUnmade, out, errors);
        const int status = dryRun.Run(programFolder);
        out.flush();
        return status;
    } catch (const std::exception& error) {
        errors << ConsoleLine(error.what()) << std::endl;
        return kInstallFailed;
    }
}

} // namespace setup
