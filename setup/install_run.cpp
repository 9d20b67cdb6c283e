#include "setup/install_run.h"

#include "platform/base/text.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/win_path.h"
#include "setup/list_file.h"
#include "setup/start_menu.h"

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
    InstallRun(InstallerState& state, InstallProgress& progress, const RunServices& services)
        : state_(state), progress_(progress), copier_(state, services.pumpMessages),
          moves_(services.moveBatch, *services.moveSteps) {}

    RunOutcome Run() {
        ProgressShown shown(progress_);
        ListFileReader reader;
        if (!reader.Open(state_.SetupDir)) {
            Warn(kListReadError);
            return RunOutcome::ListMissing;
        }
        state_.ProductName = reader.ReadHead().ProductName;
        progress_.SetRange(ProgressMaximum(reader.ReadCount()), 1);
        while (!reader.AtEnd() && !state_.CopyAborted)
            HandleLine(reader.ReadEntry());
        // A source that cannot be made safe stays, as one whose deletion fails.
        moves_.Complete();
        reader.Close();
        return RunOutcome::Finished;
    }

private:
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
            moves_.Complete();
        auto copied = copier_.CopyOneFile(source, target);
        if (copied)
            progress_.FileInstalled(target);
        progress_.StepIt();
        // The shortcut points into InstallDir whatever folder the entry names; the menu
        // offers only a file that this run put there.
        const bool installedThere =
            copied && plat::SameText(target, state_.InstallDir + entry.TargetName);
        if (entry.ShortcutFlag == "1")
            CreateShortcut(state_, progress_, entry.TargetName,
                           installedThere ? MenuEntry::Written : MenuEntry::Omitted);
        progress_.StepIt();
        if (!state_.CopyAborted && copied)
            moves_.SourceCopied(std::move(*copied));
        progress_.StepIt();
    }

    InstallerState& state_;
    InstallProgress& progress_;
    FileCopier copier_;
    // Also completes the batch when an error ends the run.
    plat::fs::DurableMoves moves_;
};

} // namespace

RunOutcome RunInstall(InstallerState& state, InstallProgress& progress,
                      const RunServices& services) {
    state.CopyAborted = false;
    state.SetupDir = plat::fs::WithTrailingBackslash(state.SetupDir);
    state.InstallDir = plat::fs::WithTrailingBackslash(state.InstallDir);
    InstallRun run(state, progress, services);
    return run.Run();
}

} // namespace setup
