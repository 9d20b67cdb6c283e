#include "setup/install_run.h"

#include "platform/base/exception.h"
#include "platform/base/shown_text.h"
#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/folder_locks.h"
#include "platform/fs/win_path.h"
#include "setup/changed_files.h"
#include "setup/list_file.h"
#include "setup/record/install_recorder.h"
#include "setup/record/product_lock.h"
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
          moves_(services.moveBatch, *services.moveSteps) {}

    RunOutcome Run() {
        ProgressShown shown(progress_);
        ListFileReader reader;
        if (!reader.Open(state_.SetupDir)) {
            Warn(kListReadError);
            return RunOutcome::ListMissing;
        }
        state_.ProductName = reader.ReadHead().ProductName;
        // A product line that is not text names no product to record and uninstall: the
        // run stops before it writes anything.
        if (!ProductNameIsText(state_.ProductName))
            throw plat::Exception(kProductNameNotText);
        try {
            if (!LockProductRecord())
                return RunOutcome::Busy;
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

    // The last batch of moves completed, then the record saved: both before the run reports
    // its outcome.
    void FinishRun() {
        Flushed(moves_.Finish());
        SaveRunRecord(state_, recorder_);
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
        changedFiles_.BeforeWriting(target);
        auto copied = copier_.CopyOneFile(source, target);
        if (copied) {
            progress_.FileInstalled(target);
            recorder_.FileInstalled(*copied, ScopeOf(entry));
        } else if (auto cutShort = copier_.TakeCutShort()) {
            // Not installed, but made: the uninstall may take it while it is as left here.
            recorder_.FileInstalled(*cutShort, ScopeOf(entry));
        }
        progress_.StepIt();
        try {
            ShortcutStep(entry,
                         copied && plat::SameText(target, state_.InstallDir + entry.TargetName));
        } catch (...) {
            copier_.KeepSource();
            throw;
        }
        progress_.StepIt();
        if (!state_.CopyAborted && copied)
            Flushed(moves_.SourceCopied(std::move(*copied)));
        else if (copied)
            copier_.KeepSource();
        progress_.StepIt();
    }

    // The shortcut points into InstallDir whatever folder the entry names; the menu offers
    // only a file that this run put there.
    void ShortcutStep(const ListEntry& entry, bool installedThere) {
        if (entry.ShortcutFlag == "1")
            Record(CreateShortcut(state_, progress_, entry.TargetName,
                                  installedThere ? MenuEntry::Written : MenuEntry::Omitted));
    }

    void Record(const ShortcutFiles& written) {
        if (!written.shortcut.empty())
            recorder_.ShortcutWritten(written.shortcut);
        if (!written.menuEntry.empty())
            recorder_.MenuEntryWritten(written.menuEntry);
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
    ChangedFiles changedFiles_{state_};
    // Also finishes the moves when an error ends the run, which has been reported then; a
    // flush that fails there still keeps its sources.
    plat::fs::DurableMoves moves_;
    record::InstallRecorder recorder_;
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
