#include "setup/changed_files.h"

#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"
#include "setup/record/record_merge.h"

#include <sys/stat.h>

namespace setup {
namespace {

namespace fs = plat::fs;

// More backups of one file than anyone keeps: past them the run stops rather than guess.
constexpr int kMostBackups = 1000;

void Warn(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

std::string BackupName(const std::string& host, int number) {
    std::string name = host + kBackupSuffix;
    if (number > 1)
        name += "." + std::to_string(number);
    return name;
}

// The Windows form of a backup, for the user; the host path where it has none.
std::string Shown(const std::string& host) {
    return fs::HostToWinPath(host).value_or(host);
}

} // namespace

// The copy replaces a link, or a name that shares its file, by a file of its own, never
// writing through it: what it led to, or the other name, keeps the user's bytes.
InstalledState StateOf(const record::InstalledFile& installed) {
    auto found = fs::sys::Lstat(installed.path);
    if (!found.Ok() || !S_ISREG(found.Value().st_mode) || found.Value().st_nlink > 1 ||
        installed.hash.empty())
        return InstalledState::Untouched;
    return record::StillInstalled(installed) ? InstalledState::Untouched : InstalledState::Changed;
}

SetAside SetAsideUnderFreeName(const std::string& host) {
    for (int number = 1; number <= kMostBackups; ++number) {
        const std::string backup = BackupName(host, number);
        auto renamed = fs::sys::RenameNoReplace(host, backup);
        if (renamed.Ok())
            return {fs::ERROR_SUCCESS, backup};
        if (const uint32_t error = renamed.WinError(); error != fs::ERROR_ALREADY_EXISTS)
            return {error, {}};
    }
    return {fs::ERROR_ALREADY_EXISTS, {}};
}

void ChangedFiles::BeforeWriting(const std::string& target) {
    // A first install has no record to find the target in: the path is not even resolved.
    if (state_.CopyAborted || earlier_.empty())
        return;
    const fs::CreationPath where = fs::ResolveForCreation(target);
    if (where.error != fs::ERROR_SUCCESS || where.absent)
        return;
    const auto listed = earlier_.find(where.host);
    if (listed == earlier_.end() || StateOf(*listed->second) != InstalledState::Changed)
        return;
    const SetAside aside = SetAsideUnderFreeName(where.host);
    if (aside.error != fs::ERROR_SUCCESS) {
        Warn("Error (" + std::to_string(aside.error) + ") " + kChangedFileNotKept + target);
        state_.CopyAborted = true;
        return;
    }
    Warn(kChangedFileKept + Shown(aside.backupHost));
}

} // namespace setup
