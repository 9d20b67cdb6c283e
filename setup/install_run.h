#pragma once

#include "platform/forms/application.h"
#include "platform/fs/durable_moves.h"
#include "setup/copy_one_file.h"
#include "setup/install_progress.h"
#include "setup/installer_state.h"
#include "setup/shared_run.h"

namespace setup {

enum class RunOutcome {
    Finished,    // the entries were worked through; CopyAborted tells success from failure
    ListMissing, // Setup.lst could not be opened: the warning has been shown
    Busy,        // another install holds the package folder or the destination, or another
                 // install or an uninstall holds the product: the warning has been shown,
                 // and nothing was touched
};

// Why a run stops at a product line of Setup.lst that is not text.
inline constexpr const char* kProductNameNotText = "Invalid Product Name In Setup.lst";

// Whether a product line of Setup.lst is text: no control characters (a list file of random
// bytes has some), so that it can name the product's record and menu entries.
bool ProductNameIsText(const std::string& product);

// What the run uses of the world beyond the installer state and the progress window.
struct RunServices {
    MessagePump pumpMessages = plat::Application::ProcessMessages;
    plat::fs::MoveBatchLimits moveBatch = plat::fs::kMoveBatchLimits;
    plat::fs::MoveSteps* moveSteps = &plat::fs::DiskMoveSteps();
};

// Reads Setup.lst again from the top and installs every entry: copies its file, makes its
// shortcut when asked, deletes its source when the copy went through, and steps the
// progress bar three times (four with a shortcut). Shows the progress window while it
// runs and closes it however the run ends. Errors the run does not handle (a bad count
// line, a failed read of a head line or of a source) leave it as exceptions.
//
// A source is deleted only once its copy is on stable storage: the sources due are
// deleted in batches, each after one flush of the target file systems, and whatever is
// due when the run ends, however it ends, is flushed and deleted then. An entry that
// names a source still waiting, as its source or as its target, completes the batch
// first, so it finds that source gone as if it had been deleted at once.
//
// A file moved by name (see FileCopier) keeps its source name until the deletion step, and
// becomes a copy when the run keeps its source after all: a failed shortcut step, a Cancel
// or an error before that step. The removals of source names are flushed too before the run
// ends, so that after a power cut no package file shares its bytes with an installed one.
// A run killed between the new name and the removal of the old leaves both; the next run
// copies such a source (it has another name) and replaces such a target by a file of its
// own, and so parts them.
//
// Once it holds the product's lock, the run keeps the product's record as a journal (see
// RecordJournal): each item it puts in place is appended at once, and each batch's flush
// covers the journal before the batch's sources go. A source that is gone while the record
// lists its target in place and unchanged counts as installed: an earlier run of the same
// package was killed after deleting it. The run ends, however it ends, by saving what it
// made in the product's install record (see SaveRunRecord) after its last batch of moves
// completed; a record or journal that cannot be written fails the run.
//
// One install at a time changes a package folder or a destination: the run locks both
// before it touches anything, and refuses when another run (in any process) holds either.
// Once it has read the product's name, it locks the product as well (see LockProduct), which
// every install and uninstall of that product does.
RunOutcome RunInstall(InstallerState& state, InstallProgress& progress,
                      const RunServices& services = {});

} // namespace setup
