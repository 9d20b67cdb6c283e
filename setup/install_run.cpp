#include "setup/install_run.h"

#include "platform/base/exception.h"
#include "platform/base/shown_text.h"
#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/folder_locks.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"
#include "platform/fs/win_path.h"
#include "setup/changed_files.h"
#include "setup/list_file.h"
#include "setup/record/install_recorder.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_merge.h"
#include "setup/record/record_store.h"
#include "setup/run_record.h"
#include "setup/start_menu.h"

#include <algorithm>

namespace setup {
namespace {

void Warn(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

// Keeps the progress window up for as long as the run lasts, an error included.
class ProgressShown {
public:
    explicit ProgressShown(InstallProgress& progress) : progress_(progress) {
        progress_.ShowProgress();
    }
    ~ProgressShown() { progress_.CloseProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    InstallProgress& progress_;
};

class InstallRun {
public:
    InstallRun(InstallerState& state, InstallProgress& progress, const RunServices& services,
               plat::fs::FolderLocks& locks)
        : state_(state), progress_(progress), locks_(locks), copier_(state, services.pumpMessages),
          moves_(services.moveBatch, *services.moveSteps) {
        moves_.OnSourcesDeleted([this](const std::vector<plat::fs::CopiedFile>& batch) {
            Journaled(recorder_.SourcesGone(batch));
        });
    }

    RunOutcome Run() {
        ProgressShown shown(progress_);
        ListFileReader reader;
        if (!reader.Open(state_.SetupDir)) {
            Warn(kListReadError);
            return RunOutcome::ListMissing;
        }
        const ListHead head = reader.ReadHead();
        state_.ProductName = head.ProductName;
        // A product line that is not text names no product to record and uninstall: the
        // run stops before it writes anything.
        if (!ProductNameIsText(state_.ProductName))
            throw plat::Exception(kProductNameNotText);
        try {
            if (!LockProductRecord())
                return RunOutcome::Busy;
            StartJournal(head.VersionLine);
            progress_.SetRange(ProgressMaximum(reader.ReadCount()), 1);
            while (!reader.AtEnd() && !state_.CopyAborted)
                HandleLine(reader.ReadEntry());
        } catch (...) {
            // What the run made before the error must still be found by the uninstall.
            FinishRun();
            throw;
        }
        FinishRun();
        reader.Close();
        return RunOutcome::Finished;
    }

private:
    // The product's installed files and record are changed by one run at a time: an uninstall
    // of the product refuses while this install runs, and this install while one runs. False
    // once the refusal has been shown. A folder that cannot be made or locked leaves the run
    // as it would be without the lock; saving the record then tells what is wrong.
    bool LockProductRecord() {
        const std::string product = plat::ShownAsUtf8(state_.ProductName);
        if (record::LockProduct(locks_, product) != plat::fs::ERROR_SHARING_VIOLATION)
            return true;
        Warn(kAnotherInstallRunning + record::ProductLockFolder(product));
        return false;
    }

    // The product's record becomes this run's journal, starting with what the earlier
    // installs made (a record that cannot be used is replaced, as the run's end would), and
    // every batch's flush covers it. A journal that cannot be written stops the run as a
    // failed write does.
    // The record describes this run: the list's version line, the destination and the
    // time it began.
    void StartJournal(const std::string& versionLine) {
        const std::string product = plat::ShownAsUtf8(state_.ProductName);
        record::InstallRecord start;
        if (auto loaded = record::LoadRecord(product); loaded.record) {
            start = *loaded.record;
            earlier_ = std::move(loaded.record);
            for (const record::InstalledFile& file : earlier_->files)
                earlierFiles_[file.path] = &file;
        }
        start.product = product;
        start.version = plat::ShownAsUtf8(versionLine);
        const plat::fs::Resolution destination = plat::fs::ResolveWinPath(state_.InstallDir);
        start.destination = destination.error == plat::fs::ERROR_SUCCESS ? destination.host : "";
        start.installed = record::RecordDate(std::time(nullptr));
        Journaled(recorder_.StartJournal(std::move(start), state_.FoldersMade));
        if (!recorder_.JournalFolder().empty())
            moves_.AlsoFlush(recorder_.JournalFolder());
    }

    // A journal that cannot be written leaves files in place that no uninstall would know
    // of: the run stops there, once told.
    void Journaled(uint32_t error) {
        if (error == plat::fs::ERROR_SUCCESS || journalFailed_)
            return;
        journalFailed_ = true;
        const std::string path = recorder_.JournalPath().empty()
                                     ? record::RecordFile(plat::ShownAsUtf8(state_.ProductName))
                                     : recorder_.JournalPath();
        WarnWriteFailure(error, plat::fs::HostToWinPath(path).value_or(path));
        state_.CopyAborted = true;
    }

    // The last batch of moves completed, then the record saved: both before the run reports
    // its outcome.
    // A journal that could not be started stopped the run before its first file: the
    // record, which cannot be written, is not tried again.
    void FinishRun() {
        Flushed(moves_.Finish());
        if (!journalFailed_ || !recorder_.JournalFolder().empty())
            SaveRunRecord(state_, recorder_, earlier_);
    }

    // A source that is gone while its target lies in place as an earlier run of this
    // install recorded it: that run was killed after it deleted the source, and the file
    // counts as installed. Its record's line, when found.
    const record::InstalledFile* InstalledByEarlierRun(const std::string& source,
                                                       const std::string& target) const {
        if (earlierFiles_.empty())
            return nullptr;
        // The source in any case of its name, a link left dangling counting as there.
        const plat::fs::Resolution sourceHost = plat::fs::ResolveWinPath(source);
        if (sourceHost.error != plat::fs::ERROR_SUCCESS)
            return nullptr;
        if (auto seen = plat::fs::sys::Lstat(sourceHost.host);
            seen.WinError() != plat::fs::ERROR_FILE_NOT_FOUND)
            return nullptr;
        const plat::fs::CreationPath targetHost = plat::fs::ResolveForCreation(target);
        if (targetHost.error != plat::fs::ERROR_SUCCESS || targetHost.absent)
            return nullptr;
        const auto listed = earlierFiles_.find(targetHost.host);
        if (listed == earlierFiles_.end() || !record::StillInstalled(*listed->second))
            return nullptr;
        return listed->second;
    }

    void HandleLine(const EntryLine& line) {
        if (line.readError) {
            Warn(kListReadError);
            state_.CopyAborted = true;
        }
        switch (line.kind) {
        case EntryLine::Kind::Empty:
            break;
        case EntryLine::Kind::Invalid:
            // No folder can be made out of such a line; skipping it beats guessing one.
            Warn("Invalid Line In Setup.Lst File, Skipped: " + line.text);
            break;
        case EntryLine::Kind::Entry:
            Install(line.entry);
            break;
        }
    }

    void Install(const ListEntry& entry) {
        const std::string source = state_.SetupDir + entry.SourceName;
        const std::string folder = *ResolveTargetFolder(entry.FolderSpec, state_.InstallDir);
        const std::string target = folder + entry.TargetName;
        if (moves_.Awaits(source) || moves_.Awaits(target))
            Flushed(moves_.Complete());
        if (const record::InstalledFile* done = InstalledByEarlierRun(source, target)) {
            InstalledBefore(entry, target, *done);
            return;
        }
        changedFiles_.BeforeWriting(target);
        auto copied = copier_.CopyOneFile(source, target);
        if (copied) {
            progress_.FileInstalled(target);
            Journaled(recorder_.FileInstalled(*copied, ScopeOf(entry)));
        } else if (auto cutShort = copier_.TakeCutShort()) {
            // Not installed, but made: the uninstall may take it while it is as left here.
            Journaled(recorder_.FileInstalled(*cutShort, ScopeOf(entry)));
        }
        progress_.StepIt();
        try {
            ShortcutStep(entry,
                         copied && plat::SameText(target, state_.InstallDir + entry.TargetName));
        } catch (...) {
            KeepSource(copied, entry);
            throw;
        }
        progress_.StepIt();
        if (!state_.CopyAborted && copied)
            Flushed(moves_.SourceCopied(std::move(*copied)));
        else if (copied)
            KeepSource(copied, entry);
        progress_.StepIt();
    }

    // The entry's file as an earlier run left it: installed, as a copy would be, its
    // shortcut made when asked.
    void InstalledBefore(const ListEntry& entry, const std::string& target,
                         const record::InstalledFile& done) {
        progress_.FileInstalled(target);
        record::InstalledFile file = done;
        file.shared = ScopeOf(entry) == record::FileScope::Shared;
        Journaled(recorder_.FileInPlace(file));
        progress_.StepIt();
        ShortcutStep(entry, plat::SameText(target, state_.InstallDir + entry.TargetName));
        progress_.StepIt();
        progress_.StepIt();
    }

    // The source stays after all: a file moved by name becomes a copy, a file of its own
    // that the record lists as it now is.
    void KeepSource(const std::optional<plat::fs::CopiedFile>& copied, const ListEntry& entry) {
        copier_.KeepSource();
        if (!copied || !copied->linked)
            return;
        plat::fs::CopiedFile copy = *copied;
        copy.linked = false;
        if (auto asItIs = record::FileAsItIs(copy.targetHost)) {
            copy.bytes = asItIs->size;
            copy.hash = asItIs->hash;
            Journaled(recorder_.FileInstalled(copy, ScopeOf(entry)));
        }
    }

    // The shortcut points into InstallDir whatever folder the entry names; the menu offers
    // only a file that this run put there.
    void ShortcutStep(const ListEntry& entry, bool installedThere) {
        if (entry.ShortcutFlag == "1")
            Record(CreateShortcut(state_, progress_, entry.TargetName,
                                  installedThere ? MenuEntry::Written : MenuEntry::Omitted));
    }

    void Record(const ShortcutFiles& written) {
        // The Start Menu folders the shortcut needed first, before what lies in them.
        Journaled(recorder_.FoldersMade(state_.FoldersMade));
        if (!written.shortcut.empty()) {
            progress_.ShortcutWritten(written.shortcut);
            Journaled(recorder_.ShortcutWritten(written.shortcut));
        }
        if (!written.menuEntry.empty()) {
            progress_.MenuEntryWritten(written.menuEntry);
            Journaled(recorder_.MenuEntryWritten(written.menuEntry));
        }
    }

    // The system folder's files are shared with other products.
    static record::FileScope ScopeOf(const ListEntry& entry) {
        return entry.FolderSpec.starts_with('2') ? record::FileScope::Shared
                                                 : record::FileScope::Own;
    }

    // A flush that failed is a write that failed: the copies of its batch may not be on the
    // disk, so their sources stay, and the run stops with the failure page.
    void Flushed(const plat::fs::FlushResult& flushed) {
        if (flushed.error == plat::fs::ERROR_SUCCESS)
            return;
        const auto folder = plat::fs::HostToWinPath(flushed.folder);
        WarnWriteFailure(flushed.error,
                         folder ? plat::fs::WithTrailingBackslash(*folder) : flushed.folder);
        state_.CopyAborted = true;
    }

    InstallerState& state_;
    InstallProgress& progress_;
    plat::fs::FolderLocks& locks_;
    FileCopier copier_;
    // What the earlier installs made, as the run found it, and its files by their paths.
    std::optional<record::InstallRecord> earlier_;
    EarlierFiles earlierFiles_;
    ChangedFiles changedFiles_{state_, earlierFiles_};
    // Before the moves, which tell it of their batches until they are finished.
    record::InstallRecorder recorder_;
    bool journalFailed_ = false;
    // Also finishes the moves when an error ends the run, which has been reported then; a
    // flush that fails there still keeps its sources.
    plat::fs::DurableMoves moves_;
};

// Takes the locks of the package folder and the destination; false once the refusal has been
// shown. Only a lock that another run holds refuses: a destination that is not there has
// nothing to keep apart, since the run makes no target folder and its copies into it fail,
// and a folder that cannot be opened or a file system that keeps no locks leaves the run
// as it would be without them.
bool LockFolders(plat::fs::FolderLocks& locks, const InstallerState& state) {
    for (const std::string& folder : {state.SetupDir, state.InstallDir}) {
        if (locks.Lock(plat::fs::WindowsPath{folder}) == plat::fs::ERROR_SHARING_VIOLATION) {
            Warn(kAnotherInstallRunning + folder);
            return false;
        }
    }
    return true;
}

} // namespace

bool ProductNameIsText(const std::string& product) {
    return std::none_of(product.begin(), product.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

RunOutcome RunInstall(InstallerState& state, InstallProgress& progress,
                      const RunServices& services) {
    state.CopyAborted = false;
    state.SetupDir = plat::fs::WithTrailingBackslash(state.SetupDir);
    state.InstallDir = plat::fs::WithTrailingBackslash(state.InstallDir);
    plat::fs::FolderLocks locks;
    if (!LockFolders(locks, state))
        return RunOutcome::Busy;
    InstallRun run(state, progress, services, locks);
    return run.Run();
}

} // namespace setup
