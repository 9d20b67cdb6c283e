#include "setup/run_record.h"

#include "platform/base/shown_text.h"
#include "platform/fs/content_hash.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/system_folders.h"
#include "platform/shell/desktop_entry.h"
#include "setup/copy_one_file.h"
#include "setup/menu_entry.h"
#include "setup/record/record_merge.h"
#include "setup/record/record_store.h"
#include "setup/record/uninstaller_copy.h"
#include "setup/start_menu.h"

namespace setup {
namespace {

namespace fs = plat::fs;

// A host path as the run names files in its warnings: in Windows form where it has one.
std::string Shown(const std::string& host) {
    return fs::HostToWinPath(host).value_or(host);
}

bool Written(InstallerState& state, uint32_t error, const std::string& host) {
    if (error == fs::ERROR_SUCCESS)
        return true;
    WarnWriteFailure(error, Shown(host));
    state.CopyAborted = true;
    return false;
}

// The menu entry that runs the product's uninstaller: the product's name goes to it as an
// argument, as data.
plat::DesktopEntry UninstallEntry(const InstallerState& state, const record::InstallRecord& made) {
    plat::DesktopEntry entry;
    entry.kind = plat::DesktopEntry::Kind::Application;
    entry.name = "Uninstall " + state.ProductName;
    entry.target = made.uninstaller;
    entry.workingFolder = record::ProductFolder(made.product);
    entry.arguments = {"--uninstall", made.product};
    // An install for every user is removed for every user, by root.
    if (fs::AllUsersFolders())
        entry.arguments.push_back("--all-users");
    return entry;
}

// The uninstall entry as the record lists it: where it goes, and the size and hash of the
// text about to be written there.
record::InstalledFile UninstallEntryItem(const std::string& host, const std::string& text) {
    fs::ContentHasher hasher;
    hasher.Add(text);
    return {host, text.size(), hasher.Digest(), false};
}

} // namespace

void SaveRunRecord(InstallerState& state, const record::InstallRecorder& recorder,
                   const std::optional<record::InstallRecord>& earlier) {
    const std::string product = plat::ShownAsUtf8(state.ProductName);
    record::InstallRecord made = recorder.Made(product, state.FoldersMade);
    if (!earlier && made.folders.empty() && recorder.Empty()) {
        // Nothing to undo: the product's folder of records, made to be locked, goes again
        // when it is empty. One that cannot go holds no record of anything, so the run
        // has nothing to report.
        static_cast<void>(record::RemoveRecord(product));
        return;
    }
    if (earlier)
        made = record::MergeRecords(*earlier, made);
    made.uninstaller = record::UninstallerFile(product);
    const std::string entryHost =
        (plat::ApplicationsFolder() / plat::UninstallEntryFileName(kMakerGroup, state.ProductName))
            .string();
    const plat::DesktopEntry entry = UninstallEntry(state, made);
    const plat::DesktopEntryText entryText = plat::EncodeDesktopEntry(entry);
    if (!entryText.error)
        made.uninstallEntry = UninstallEntryItem(entryHost, entryText.text);
    if (!Written(state, record::SaveRecord(made), record::RecordFile(product)) ||
        !Written(state, record::CopyRunningProgram(made.uninstaller), made.uninstaller))
        return;
    if (const uint32_t error =
            entryText.error ? entryText.error : plat::SaveDesktopEntry(entry, entryHost))
        WarnMenuEntryFailure(error, entryHost);
}

} // namespace setup
