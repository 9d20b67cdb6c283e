#pragma once

#include "platform/fs/durable_moves.h"
#include "setup/record/install_record.h"

#include <string>
#include <vector>

namespace setup::record {

// Where an installed file went: into a folder of the product's own, or into the system
// folder, whose files products share.
enum class FileScope { Own, Shared };

// Collects what one install run makes, item by item as the run makes it, for the product's
// record. A file installed twice by one run is listed once, with its last copy. A file
// given without its hash, and every shortcut and menu entry, is hashed as it lies in its
// place, so that an uninstall removes it only while it is as written.
class InstallRecorder {
public:
    void FileInstalled(const plat::fs::CopiedFile& copied, FileScope scope);
    void ShortcutWritten(const std::string& host);
    void MenuEntryWritten(const std::string& host);
    // Whether the run has made anything of its own so far: files, shortcuts, menu entries.
    bool Empty() const;

    // What the run made, as a record of `product` (its name as shown, in UTF-8), with the
    // folders setup made (host paths, in the order made) that are still folders.
    InstallRecord Made(const std::string& product, const std::vector<std::string>& folders) const;

private:
    InstallRecord made_;
};

} // namespace setup::record
