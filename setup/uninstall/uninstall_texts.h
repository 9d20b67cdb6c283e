#pragma once

#include "setup/uninstall/uninstall_run.h"

#include <string>
#include <vector>

namespace setup::uninstall {

// The question asked before anything is removed.
std::string ConfirmRemoveText(const std::string& product);
// Why the uninstall did not start: no record of the product, a record that cannot be
// read, or another run holding the product.
std::string RefusedText(const std::string& product, const UninstallOutcome& outcome);

// Why an item was kept: "changed since it was installed", and its like.
std::string KeptReasonText(KeptReason reason);
// "kept, changed since it was installed: PATH", and its like for the other reasons.
std::string KeptLine(const KeptItem& item);
// "Error (5) Could Not Remove: PATH".
std::string FailedLine(const FailedItem& item);
// What became of one item, for a log: "removed: PATH", "gone already: PATH", or the line
// of a kept or failed item.
std::string ItemDoneLine(const std::string& path, const ItemOutcome& outcome);

// The end of a removal that failed, as one line.
std::string FailedEndText(const std::string& product);

// The last box of a removal that ended: complete (naming what was kept, at most
// `listed` lines of it and how many more), failed (naming what could not be removed) or
// cancelled. Kept items are named by their reason and path, failures by their line.
std::string EndText(const std::string& product, const UninstallOutcome& outcome,
                    size_t listed = 20);

} // namespace setup::uninstall
