#pragma once

#include "platform/fs/durable_moves.h"
#include "setup/record/install_record.h"
#include "setup/record/record_journal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace setup::record {

// Where an installed file went: into a folder of the product's own, or into the system
// folder, whose files products share.
enum class FileScope { Own, Shared };

// Collects what one install run makes, item by item as the run makes it, for the product's
// record. A file installed twice by one run is listed once, with its last copy. A file
// given without its hash (one moved by name, whose bytes passed by no buffer of ours) is
// recorded by its identity (see file_identity.h), and again once its source name is gone;
// every shortcut and menu entry is hashed as it lies in its place, so that an uninstall
// removes it only while it is as written.
//
// Once its journal is started, each item is also appended to the product's record as it is
// collected (see RecordJournal). The calls that append give 0 or the Windows code of a
// journal that could not be written; the item is collected either way.
class InstallRecorder {
public:
    // Starts the product's journal with what the earlier installs made (`start`, its
    // product named, and what describes this run: version, destination, date) and the
    // folders this run made so far. The record Made gives describes the run the same way.
    uint32_t StartJournal(InstallRecord start, const std::vector<std::string>& foldersMade);
    uint32_t FileInstalled(const plat::fs::CopiedFile& copied, FileScope scope);
    // A file found in its place as an earlier run of the same install left it, its source
    // gone: it is this run's as if installed again.
    uint32_t FileInPlace(const InstalledFile& file);
    // The files of a batch whose sources were deleted: those moved by name are recorded by
    // their identity as it is now, with their source names gone.
    uint32_t SourcesGone(const std::vector<plat::fs::CopiedFile>& batch);
    uint32_t ShortcutWritten(const std::string& host);
    uint32_t MenuEntryWritten(const std::string& host);
    // The folders the run has made so far, in the order made (FoldersMade): those not yet
    // journaled are appended.
    uint32_t FoldersMade(const std::vector<std::string>& folders);
    // Whether the run has made anything of its own so far: files, shortcuts, menu entries.
    bool Empty() const;
    // The folder the journal lies in, which the flush of each batch must cover; empty when
    // there is none.
    const std::string& JournalFolder() const { return journal_.Folder(); }
    const std::string& JournalPath() const { return journal_.Path(); }

    // What the run made, as a record of `product` (its name as shown, in UTF-8), with the
    // folders setup made (host paths, in the order made) that are still folders.
    InstallRecord Made(const std::string& product, const std::vector<std::string>& folders) const;

private:
    uint32_t AddFile(InstalledFile file);

    InstallRecord made_; // its files are kept in `files_`
    // The files in the order installed, a slot emptied when its file is installed again;
    // `fileSlots_` finds a file's slot by its path.
    std::vector<std::optional<InstalledFile>> files_;
    std::unordered_map<std::string, size_t> fileSlots_;
    // The paths `made_` lists shortcuts and menu entries at, so that listing one more does
    // not look through all of them.
    std::unordered_set<std::string> shortcutPaths_;
    std::unordered_set<std::string> menuEntryPaths_;
    size_t filesListed_ = 0;
    size_t foldersJournaled_ = 0;
    RecordJournal journal_;
};

} // namespace setup::record
