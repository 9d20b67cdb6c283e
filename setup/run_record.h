#pragma once

#include "setup/installer_state.h"
#include "setup/record/install_recorder.h"

#include <optional>

namespace setup {

// Ends an install run, however it ended, with the product's record on the disk, whole and
// with its end mark in place of the run's journal: what the run made (`recorder`, and the
// folders in FoldersMade), merged with what the earlier installs of the product made that
// is still there (`earlier`, their record as the run found it before it began); then the copy of
// setup that uninstalls the product, and its menu entry "Uninstall " + ProductName, which both the
// record lists. A run that made nothing, of a product without a record, leaves none.
//
// A record or an uninstaller that cannot be written fails the run as a failed write does:
// the warning, and CopyAborted set. A menu entry that cannot be written is told in its
// warning, like the run's other menu entries; the uninstall is still there to be run.
void SaveRunRecord(InstallerState& state, const record::InstallRecorder& recorder,
                   const std::optional<record::InstallRecord>& earlier);

} // namespace setup
