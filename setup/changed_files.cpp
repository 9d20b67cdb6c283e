#include "setup/changed_files.h"

#include "platform/base/shown_text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/content_hash.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"
#include "setup/record/record_store.h"

#include <cerrno>
#include <fcntl.h>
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

// The bytes are read only where the size leaves the question open. A file that cannot be
// read counts as changed: setting it aside loses nothing.
InstalledState StateOfContent(const std::string& host, const record::InstalledFile& installed) {
    auto opened = fs::sys::Open(host, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!opened.Ok())
        return InstalledState::Changed;
    const fs::HashedContent content = fs::HashOpenFile(opened.Value());
    fs::sys::Close(opened.Value());
    return content.error == fs::ERROR_SUCCESS && content.digest == installed.hash
               ? InstalledState::Untouched
               : InstalledState::Changed;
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
    if (static_cast<uint64_t>(found.Value().st_size) != installed.size)
        return InstalledState::Changed;
    return StateOfContent(installed.path, installed);
}

SetAside SetAsideUnderFreeName(const std::string& host) {
    for (int number = 1; number <= kMostBackups; ++number) {
        const std::string backup = BackupName(host, number);
        auto renamed = fs::sys::RenameNoReplace(host, backup);
        if (renamed.Ok())
            return {fs::ERROR_SUCCESS, backup};
        if (renamed.Errno() != EEXIST)
            return {fs::WinErrorFromErrno(renamed.Errno()), {}};
    }
    return {fs::ERROR_ALREADY_EXISTS, {}};
}

void ChangedFiles::BeforeWriting(const std::string& target) {
    if (state_.CopyAborted)
        return;
    const fs::CreationPath where = fs::ResolveForCreation(target);
    if (where.error != fs::ERROR_SUCCESS || where.absent)
        return;
    const auto& installed = Installed();
    const auto listed = installed.find(where.host);
    if (listed == installed.end() || StateOf(listed->second) != InstalledState::Changed)
        return;
    const SetAside aside = SetAsideUnderFreeName(where.host);
    if (aside.error != fs::ERROR_SUCCESS) {
        Warn("Error (" + std::to_string(aside.error) + ") " + kChangedFileNotKept + target);
        state_.CopyAborted = true;
        return;
    }
    Warn(kChangedFileKept + Shown(aside.backupHost));
}

// The files of the product's record by their host paths; none where it has no record or
// one that may not be trusted. A path listed twice counts as its later install left it.
const std::unordered_map<std::string, record::InstalledFile>& ChangedFiles::Installed() {
    if (!installed_) {
        installed_.emplace();
        const auto loaded = record::LoadRecord(plat::ShownAsUtf8(state_.ProductName));
        if (loaded.record)
            for (const auto& file : loaded.record->files)
                (*installed_)[file.path] = file;
    }
    return *installed_;
}

} // namespace setup
